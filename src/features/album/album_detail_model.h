#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/market/market_display.h"
#include "features/shelves/location_menu.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The album page of one edition: everything it shows comes from the edition's detail stream (and
// the sorting placement, the shelves and the market settings), every action writes through the
// repositories and the page follows the stream. Failures and results come back as `message`.
// QML: AlbumDetailModel { app: App; editionId: ... }
class AlbumDetailModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString editionId READ editionId WRITE setEditionId NOTIFY editionIdChanged)
    Q_PROPERTY(QString state READ state NOTIFY detailChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap header READ header NOTIFY detailChanged)
    Q_PROPERTY(QVariantList images READ images NOTIFY detailChanged)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY detailChanged)
    Q_PROPERTY(QString discogsLink READ discogsLink NOTIFY detailChanged)
    Q_PROPERTY(QString musicBrainzLink READ musicBrainzLink NOTIFY detailChanged)
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap listenQuery READ listenQuery NOTIFY detailChanged)
    Q_PROPERTY(QVariantList copies READ copies NOTIFY detailChanged)
    Q_PROPERTY(QVariantList otherPressings READ otherPressings NOTIFY detailChanged)
    Q_PROPERTY(QString sortLine READ sortLine NOTIFY sortingChanged)
    Q_PROPERTY(bool compilationChecked READ compilationChecked NOTIFY sortingChanged)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY detailChanged)
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY changed)
    Q_PROPERTY(QVariantMap market READ market NOTIFY marketChanged)
    Q_PROPERTY(bool marketLoading READ marketLoading NOTIFY marketChanged)
    Q_PROPERTY(bool shelvesHaveCompartments READ shelvesHaveCompartments NOTIFY shelvesChanged)
    Q_PROPERTY(quorvale::LocationMenuModel *locationMenu READ locationMenu CONSTANT)

public:
    explicit AlbumDetailModel(QObject *parent = nullptr);

    QString editionId() const { return _editionId; }
    void setEditionId(const QString &id);

    // "loading", "error", "missing" or "ready".
    QString state() const;
    QString errorText() const { return _error; }
    QVariantMap header() const;
    QVariantList images() const;
    QVariantList infoRows() const;
    QString discogsLink() const;
    QString musicBrainzLink() const;
    QVariantList tracks() const;
    QVariantMap listenQuery() const;
    QVariantList copies() const;
    QVariantList otherPressings() const;
    QString sortLine() const;
    bool compilationChecked() const;
    bool canRefresh() const;
    bool cameraAvailable() const;
    QVariantMap market() const;
    bool marketLoading() const { return _marketLoading; }
    bool shelvesHaveCompartments() const;
    LocationMenuModel *locationMenu() { return &_locationMenu; }

    // Images: picked, dropped (only local pictures are kept) or taken with the camera.
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void dropUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void addImages(const QStringList &paths);
    Q_INVOKABLE void takePhoto();
    Q_INVOKABLE void useAsCover(const QString &imageId);
    Q_INVOKABLE void markImage(const QString &imageId, const QString &kind);
    Q_INVOKABLE void deleteImage(const QString &imageId);
    // The kinds an image can be marked as: every kind but its own, with their labels.
    Q_INVOKABLE QVariantList markChoices(const QString &kind) const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleCompilation();
    Q_INVOKABLE void refreshMarket();
    Q_INVOKABLE void openLink(const QString &link);

    // Copies: the draft a new copy starts from, adding it, and moving copies.
    Q_INVOKABLE QVariantMap newCopyDraft() const;
    Q_INVOKABLE void addCopy(const QVariantMap &draft);
    Q_INVOKABLE void prepareLocationMenu(int copyIndex);
    Q_INVOKABLE void sendCopyTo(int copyIndex, const QString &compartmentId);
    Q_INVOKABLE void clearCopyLocation(int copyIndex);
    Q_INVOKABLE void placeCopy(int copyIndex, const QVariant &compartmentId, const QVariant &position);

    // The market check the page makes on opening: only with a source and without a fresh price.
    bool wantsQuietMarketRefresh(const QDateTime &now) const;

signals:
    void editionIdChanged();
    void detailChanged();
    void sortingChanged();
    void marketChanged();
    void shelvesChanged();
    void message(const QString &text, bool error);

protected:
    void bind() override;

private:
    template<typename T>
    void followStream(ProviderWatch<T> &watch, QMetaObject::Connection &connection, void (AlbumDetailModel::*signal)());
    const EditionDetail *detail() const;
    const CopyWithLocation *copyAt(int index) const;
    void quietMarketCheck();

    QCoro::Task<void> ingest(QStringList paths);
    QCoro::Task<void> pickAndIngest();
    QCoro::Task<void> photoAndIngest();
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> runMarketRefresh(bool quiet);
    QCoro::Task<void> write(std::function<QCoro::Task<void>(Providers &)> work);

    QString _editionId;
    ProviderWatch<EditionDetailStream> _detail;
    ProviderWatch<SortingSnapshotStream> _snapshot;
    ProviderWatch<const EditionPlacements> _placements;
    ProviderWatch<ShelvesStream> _shelves;
    ProviderWatch<LastCompartmentStream> _lastCompartment;
    QMetaObject::Connection _detailConnection;
    QMetaObject::Connection _shelvesConnection;
    QMetaObject::Connection _lastConnection;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
    QString _error;
    bool _marketLoading = false;
    bool _marketChecked = false;
    LocationMenuModel _locationMenu;
};

} // namespace quorvale
