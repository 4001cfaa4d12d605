#pragma once

#include "app/components/record_list_model.h"
#include "features/listen/listen_query_qml.h"
#include "features/listen/listen_view_model.h"
#include "services/listen/listen_models.h"

#include <QCoroTask>

#include <optional>

namespace quorvale {

class ListenAlbumModel;
enum class MusicLibraryAccess;

// The listen sheet of one query: the album of the music folder (by the access state), the best
// online preview album, and the search links of other services.
//
// QML: ListenSheetModel { app: App; query: a listenQuery }. Section states are
// "loading", "failed" (with the error text), "none" or "found" (with the album's model);
// `libraryShown` is false while the access state is unknown and without a library.
class ListenSheetModel : public quorvale::ListenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::ListenQueryValue query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString display READ display NOTIFY queryChanged)
    Q_PROPERTY(QString access READ access NOTIFY changed)
    Q_PROPERTY(bool libraryShown READ libraryShown NOTIFY changed)
    Q_PROPERTY(QString libraryState READ libraryState NOTIFY changed)
    Q_PROPERTY(QString libraryError READ libraryError NOTIFY changed)
    Q_PROPERTY(quorvale::ListenAlbumModel *libraryAlbum READ libraryAlbum NOTIFY changed)
    Q_PROPERTY(QString onlineState READ onlineState NOTIFY changed)
    Q_PROPERTY(QString onlineError READ onlineError NOTIFY changed)
    Q_PROPERTY(quorvale::ListenAlbumModel *onlineAlbum READ onlineAlbum NOTIFY changed)
    Q_PROPERTY(quorvale::RecordListModel *links READ links CONSTANT)

public:
    explicit ListenSheetModel(QObject *parent = nullptr);
    ~ListenSheetModel() override;

    ListenQueryValue query() const { return ListenQueryValue::of(_query); }
    // Taken once: a sheet shows one query for its whole life.
    void setQuery(const ListenQueryValue &query);
    QString display() const { return _query.display(); }
    // The access state's name; empty while it is unknown or could not be read.
    QString access() const;
    bool libraryShown() const;
    QString libraryState() const { return _library.state; }
    QString libraryError() const { return _library.error; }
    ListenAlbumModel *libraryAlbum() const { return _library.album; }
    QString onlineState() const { return _online.state; }
    QString onlineError() const { return _online.error; }
    ListenAlbumModel *onlineAlbum() const { return _online.album; }
    // The other services' searches: label (the id), uri, video.
    RecordListModel *links() const { return _links; }

    // Asks once for the music folder, then reads the state anew.
    Q_INVOKABLE void allow();

signals:
    void queryChanged();

protected:
    void begin() override;

private:
    struct Section {
        QString state;
        QString error;
        ListenAlbumModel *album = nullptr;
        int generation = 0;
    };

    void providerChanged(const QString &name);
    QCoro::Task<void> readAccess();
    QCoro::Task<void> readSection(Section &section, bool library);
    QCoro::Task<void> requestAccess();
    void settle(Section &section, QString state, QString error, std::optional<ListenAlbum> album, QString caption);

    ListenQuery _query;
    bool _queryGiven = false;
    std::optional<MusicLibraryAccess> _access;
    int _accessGeneration = 0;
    Section _library;
    Section _online;
    RecordListModel *_links;
};

} // namespace quorvale
