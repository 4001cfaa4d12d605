#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/album/album_copies_model.h"
#include "features/album/album_images_model.h"
#include "features/album/album_market_model.h"
#include "features/album/album_page_rows.h"
#include "features/listen/listen_query_qml.h"
#include "features/listen/record_tracks_model.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvale {

// The album page of one edition: everything it shows comes from the edition's detail stream (and
// the sorting placement, the shelves and the market settings), every action writes through the
// repositories and the page follows the stream. Failures and results come back as `message`.
// The copies, images and market sections are models of their own that the page's QML composes.
// QML: AlbumDetailModel { app: App; editionId: ... }
class AlbumDetailModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString editionId READ editionId WRITE setEditionId NOTIFY editionIdChanged)
    Q_PROPERTY(QString state READ state NOTIFY detailChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY detailChanged)
    Q_PROPERTY(quorvale::AlbumHeaderContent header READ header NOTIFY detailChanged)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY detailChanged)
    Q_PROPERTY(QString discogsLink READ discogsLink NOTIFY detailChanged)
    Q_PROPERTY(QString musicBrainzLink READ musicBrainzLink NOTIFY detailChanged)
    Q_PROPERTY(quorvale::RecordTracksModel *tracks READ tracks CONSTANT)
    Q_PROPERTY(quorvale::ListenQueryValue listenQuery READ listenQuery NOTIFY detailChanged)
    Q_PROPERTY(QString sortLine READ sortLine NOTIFY sortingChanged)
    Q_PROPERTY(bool compilationChecked READ compilationChecked NOTIFY sortingChanged)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY detailChanged)
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY changed)
    Q_PROPERTY(quorvale::AlbumCopiesModel *copies READ copies CONSTANT)
    Q_PROPERTY(quorvale::AlbumImagesModel *images READ images CONSTANT)
    Q_PROPERTY(quorvale::AlbumMarketModel *market READ market CONSTANT)

public:
    explicit AlbumDetailModel(QObject *parent = nullptr);

    QString editionId() const { return _editionId; }
    void setEditionId(const QString &id);

    // "loading", "error", "missing" or "ready".
    QString state() const;
    QString errorText() const { return _error; }
    AlbumHeaderContent header() const;
    // `albumRow` values.
    QVariantList infoRows() const;
    QString discogsLink() const;
    QString musicBrainzLink() const;
    // The tracks and the query as the listening components take them.
    RecordTracksModel *tracks() { return &_tracks; }
    ListenQueryValue listenQuery() const;
    QString sortLine() const;
    bool compilationChecked() const;
    bool canRefresh() const;
    bool cameraAvailable() const;
    AlbumCopiesModel *copies() { return &_copies; }
    AlbumImagesModel *images() { return &_images; }
    AlbumMarketModel *market() { return &_market; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleCompilation();
    Q_INVOKABLE void openLink(const QString &link);

signals:
    void editionIdChanged();
    void detailChanged();
    void sortingChanged();
    void shelvesChanged();
    void message(const QString &text, bool error);

protected:
    void bind() override;

private:
    // The sections read the edition and the streams the page follows, and write through it.
    friend class AlbumCopiesModel;
    friend class AlbumImagesModel;
    friend class AlbumMarketModel;

    template<typename T>
    void followStream(ProviderWatch<T> &watch, QMetaObject::Connection &connection, void (AlbumDetailModel::*signal)());
    const EditionDetail *detail() const;

    QCoro::Task<void> runRefresh();
    // The page shows what was stored; a failed write leaves the last stored state in view.
    QCoro::Task<void> write(std::function<QCoro::Task<void>(Providers &)> work);

    QString _editionId;
    ProviderWatch<EditionDetailStream> _detail;
    ProviderWatch<SortingSnapshotStream> _snapshot;
    ProviderWatch<const EditionPlacements> _placements;
    ProviderWatch<ShelvesStream> _shelves;
    ProviderWatch<LastCompartmentStream> _lastCompartment;
    QMetaObject::Connection _detailConnection;
    QMetaObject::Connection _shelvesConnection;
    void showTracks();

    QString _error;
    RecordTracksModel _tracks;
    AlbumCopiesModel _copies{*this};
    AlbumImagesModel _images{*this};
    AlbumMarketModel _market{*this};
};

} // namespace quorvale
