#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/scan/adopt_release.h"
#include "features/listen/listen_query_qml.h"
#include "features/listen/record_tracks_model.h"
#include "app/components/choice_rows.h"
#include "domain/copy_draft.h"
#include "domain/exchange_rates.h"
#include "services/scan/scan_session.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

template<typename T>
class AsyncValue;

// The adopt page of a single-record scan: the chosen release with its medium and format, whether
// that pressing is owned or wished for, its market value (against the typed store price in store
// mode), and Save, Buy or the wishlist. Everything comes from the application's scan session;
// results and failures come back as `message`, never as exceptions.
// QML: AdoptModel { app: App }
class AdoptModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY sessionChanged)
    Q_PROPERTY(bool storeMode READ storeMode NOTIFY sessionChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY sessionChanged)
    Q_PROPERTY(QString step READ step NOTIFY sessionChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY sessionChanged)
    Q_PROPERTY(bool saveKeyActive READ saveKeyActive NOTIFY sessionChanged)
    Q_PROPERTY(quorvale::AdoptRelease release READ release NOTIFY sessionChanged)
    Q_PROPERTY(quorvale::RecordTracksModel *tracks READ tracks CONSTANT)
    Q_PROPERTY(quorvale::ListenQueryValue listenQuery READ listenQuery NOTIFY sessionChanged)
    Q_PROPERTY(QString medium READ medium NOTIFY sessionChanged)
    Q_PROPERTY(quorvale::ChoiceRows *formatChoices READ formatChoices CONSTANT)
    Q_PROPERTY(int formatIndex READ formatIndex NOTIFY sessionChanged)
    // Empty until the check finds an owned edition of this release.
    Q_PROPERTY(QString existingText READ existingText NOTIFY checkChanged)
    Q_PROPERTY(bool onWishlist READ onWishlist NOTIFY checkChanged)
    // What the market card shows (`marketCardContent`), or null when no card is shown.
    Q_PROPERTY(QVariant market READ market NOTIFY marketChanged)
    Q_PROPERTY(bool marketRefreshable READ marketRefreshable NOTIFY marketChanged)
    Q_PROPERTY(QString storePrice READ storePrice WRITE setStorePrice NOTIFY storePriceChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
    // {text, favourable} or null.
    Q_PROPERTY(QVariant comparison READ comparison NOTIFY storePriceChanged)
    Q_PROPERTY(QVariantMap copyDraft READ copyDraft NOTIFY copyDraftChanged)

public:
    explicit AdoptModel(QObject *parent = nullptr);
    ~AdoptModel() override;

    bool hasRelease() const;
    bool storeMode() const;
    bool busy() const;
    QString step() const;
    QString errorText() const;
    bool saveKeyActive() const;
    AdoptRelease release() const;
    RecordTracksModel *tracks() { return &_tracks; }
    ListenQueryValue listenQuery() const;
    QString medium() const;
    ChoiceRows *formatChoices() const { return _formatChoices; }
    int formatIndex() const;
    QString existingText() const;
    bool onWishlist() const { return _onWishlist; }
    QVariant market() const;
    bool marketRefreshable() const;
    QString storePrice() const { return _storePrice; }
    void setStorePrice(const QString &text);
    QString currencySymbol() const;
    QVariant comparison() const;
    QVariantMap copyDraft() const;

    Q_INVOKABLE void chooseMedium(const QString &medium);
    Q_INVOKABLE void chooseFormat(const QString &format);
    Q_INVOKABLE void setCopyDraft(const QVariantMap &draft);
    Q_INVOKABLE void refreshMarket();
    // The save command: Save when `saveKeyActive`, else nothing.
    Q_INVOKABLE void saveKey();
    Q_INVOKABLE void save();
    Q_INVOKABLE void buy();
    Q_INVOKABLE void addToWishlist();
    // The "/add" argument: the release as shown, with the scan's photos.
    Q_INVOKABLE QVariant editAllArgs() const;

    // The session shown (tests and measurements hand one in; the page uses the application's).
    void setSession(ScanSession *session);
    std::optional<QString> existingEditionId() const { return _existingEdition; }
    CopyDraft draft() const { return _draft; }

signals:
    void sessionChanged();
    void checkChanged();
    void marketChanged();
    void storePriceChanged();
    void copyDraftChanged();
    // Saved: the scan is reset; leave every page and open the edition's album page.
    void saved(const QString &editionId);
    // Bought: the scan is reset in store mode; go back to the store capture page.
    void bought();
    void message(const QString &text, bool error);

protected:
    void bind() override;

private:
    const ScanSessionState *state() const;
    // The formats of the release's medium, in the interface language.
    void showFormatChoices();
    void showTracks();
    QString defaultCurrency() const;
    const ExchangeRates *rates() const;
    void startCheck();
    QCoro::Task<void> runCheck(MetadataRelease release);
    QCoro::Task<void> runSave(CopyDraft copy, bool buying);
    QCoro::Task<void> runWishlist();

    ChoiceRows *_formatChoices;
    RecordTracksModel _tracks;
    QPointer<ScanSession> _session;
    std::shared_ptr<ScanSession> _held;
    QMetaObject::Connection _sessionConnection;
    ProviderWatch<LastCompartmentStream> _lastCompartment;
    QMetaObject::Connection _lastConnection;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
    bool _checkStarted = false;
    std::optional<QString> _existingEdition;
    int _existingCopies = 0;
    bool _onWishlist = false;
    QString _storePrice;
    CopyDraft _draft;
    bool _draftEdited = false;
    bool _saving = false;
};

} // namespace quorvale
