#pragma once

#include "features/listen/listen_query_qml.h"
#include "features/listen/listen_view_model.h"
#include "features/listen/record_tracks_model.h"
#include "features/listen/tracklist_rows_model.h"
#include "services/listen/track_sources.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace quorvale {

enum class MusicLibraryAccess;

// A record's tracklist made playable: it looks the record up in the music folder by itself, in the
// online preview service on request, matches the lines to the tracks found (library tracks win
// line by line) and says where the sound comes from. Given new values it starts over, unless the
// query and the lines' titles stay the same; back in the foreground it looks again for an album it
// did not find.
//
// QML: PlayableTracklistModel { app: App; query: a listenQuery;
//      tracks: a RecordTracksModel }; failures of "open in the library" arrive
// as `message(text, error)`.
class PlayableTracklistModel : public quorvale::ListenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::ListenQueryValue query READ query WRITE setQuery NOTIFY valuesChanged)
    Q_PROPERTY(quorvale::RecordTracksModel *tracks READ tracks WRITE setTracks NOTIFY valuesChanged)
    Q_PROPERTY(quorvale::TracklistRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(bool libraryFound READ libraryFound NOTIFY changed)
    Q_PROPERTY(bool openingInLibrary READ openingInLibrary NOTIFY changed)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY changed)
    Q_PROPERTY(bool searchLibraryOffered READ searchLibraryOffered NOTIFY changed)
    Q_PROPERTY(bool findPreviewsOffered READ findPreviewsOffered NOTIFY changed)
    Q_PROPERTY(bool searchingOnline READ searchingOnline NOTIFY changed)
    Q_PROPERTY(QString appleMusicUrl READ appleMusicUrl NOTIFY changed)
    Q_PROPERTY(bool previewsMatched READ previewsMatched NOTIFY changed)
    Q_PROPERTY(QString mismatch READ mismatch NOTIFY changed)

public:
    explicit PlayableTracklistModel(QObject *parent = nullptr);

    ListenQueryValue query() const { return ListenQueryValue::of(_nextQuery); }
    void setQuery(const ListenQueryValue &query);
    RecordTracksModel *tracks() const { return _tracks; }
    // Its lines now and whenever they change.
    void setTracks(RecordTracksModel *tracks);
    // The same for C++ callers.
    void show(ListenQuery query, QList<RecordTrack> tracks);

    TracklistRowsModel *rows() { return &_rows; }
    QString header() const;
    bool libraryFound() const { return _libraryAlbum.has_value(); }
    bool openingInLibrary() const { return _openingInLibrary; }
    // The source lines: searching, where the matched lines play from, the searches' errors.
    QString sourceText() const;
    bool searchLibraryOffered() const;
    bool findPreviewsOffered() const;
    bool searchingOnline() const { return _searchingOnline; }
    // The online album's page at the store; empty without one.
    QString appleMusicUrl() const;
    bool previewsMatched() const;
    QString mismatch() const { return sources().mismatch.value_or(QString()); }
    const TrackSources &sources() const { return _rows.sources(); }

    // Plays the line's track, or stops it when it plays.
    Q_INVOKABLE void toggle(int line);
    // Shows the library album in the file manager.
    Q_INVOKABLE void openInLibrary();
    // Asks for the music folder first when that was never decided.
    Q_INVOKABLE void searchLibrary();
    Q_INVOKABLE void findPreviews();

signals:
    void valuesChanged();
    void message(const QString &text, bool error);

protected:
    void begin() override;

private:
    void schedule();
    void apply();
    void combine(const QList<RecordTrack> &tracks);
    void libraryReturned();
    QCoro::Task<void> searchLibraryWith(bool ask);
    QCoro::Task<void> searchOnline();
    QCoro::Task<void> openAlbum();

    void takeTracks();

    QPointer<RecordTracksModel> _tracks;
    QMetaObject::Connection _tracksConnection;
    // Given, not yet applied (applied together after the current event).
    ListenQuery _nextQuery;
    QList<RecordTrack> _nextTracks;
    bool _applyPending = false;

    ListenQuery _query;
    bool _applied = false;
    int _generation = 0;
    std::optional<MusicLibraryAccess> _access;
    std::optional<ListenAlbum> _libraryAlbum;
    bool _searchingLibrary = false;
    std::optional<QString> _libraryError;
    std::optional<ListenAlbum> _onlineAlbum;
    bool _onlineSearched = false;
    bool _searchingOnline = false;
    std::optional<QString> _onlineError;
    bool _openingInLibrary = false;
    TracklistRowsModel _rows;
};

} // namespace quorvale
