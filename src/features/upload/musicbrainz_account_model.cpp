/*
 * Runs the MusicBrainz account page: signing in and out, and choosing the collection that uploads
 * go to. Sign-in and collection loading pass through guard(), which keeps the busy flag and the
 * error text, and then through detach(), which logs what is left; choosing and signing out use
 * detach() alone. Account data lives in the settings, while the model holds just the loaded
 * collections. The changed signal follows both and rebuilds the options. Coroutines hold a
 * QPointer where they touch the model after a wait, as the page may be gone by then.
 */
#include "features/upload/musicbrainz_account_model.h"

#include "app/platform/url_opener.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/providers.h"
#include "app/secrets/secret_store.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_startup.h"
#include "app/upload/upload_controller.h"
#include "app/upload/upload_providers.h"
#include "app/webflow/web_view_flow.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/metadata_exception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtDebug>

namespace quorvale {
namespace {

// Fire-and-forget actions of the page report what escapes them to the log only.
QCoro::Task<void> detach(QCoro::Task<void> task)
{
    try {
        // Waiting here brings the exception out; in a task that its caller drops, it would stay
        // unseen.
        co_await std::move(task);
    } catch (const std::exception &e) {
        logCaught(lcCatalogue, QStringLiteral("A MusicBrainz account action"), e);
    }
}

QString optionLabel(const MusicBrainzCollection &collection)
{
    return collection.name + QStringLiteral(" (") + QString::number(collection.releaseCount) + QLatin1Char(')');
}

} // namespace

MusicBrainzAccountModel::MusicBrainzAccountModel(QObject *parent)
    : AppBoundModel(parent), _collectionOptions(new RecordListModel({"value", "label"}, "value", this))
{
    connect(this, &MusicBrainzAccountModel::changed, this, &MusicBrainzAccountModel::refreshCollectionOptions);
    // Fills the options before any bind, so the row for no collection is there from the start.
    refreshCollectionOptions();
}

MusicBrainzAccountModel::~MusicBrainzAccountModel() = default;

void MusicBrainzAccountModel::bind()
{
    // Without this, binding again to the same controller would leave two connections and emit
    // changed twice for each settings change.
    disconnect(_settingsConnection);
    if (SettingsController *settings = controller())
        _settingsConnection = connect(settings, &SettingsController::stateChanged, this, &MusicBrainzAccountModel::changed);
    emit changed();
    // Once shown with a signed-in account, the collections are loaded.
    if (!_loadedOnce && controller() && loggedIn()) {
        // Set before the attempt, so a later bind does not load again even if this one fails.
        _loadedOnce = true;
        loadCollections();
    }
}

SettingsController *MusicBrainzAccountModel::controller() const
{
    return _app ? _app->settings() : nullptr;
}

const AppSettingsState &MusicBrainzAccountModel::settings() const
{
    // Static because a reference to it is returned, which must outlive the call.
    static const AppSettingsState defaults;
    SettingsController *settings = controller();
    return settings ? *settings->state() : defaults;
}

bool MusicBrainzAccountModel::loggedIn() const
{
    return settings().musicBrainzLoggedIn();
}

QString MusicBrainzAccountModel::userText() const
{
    return currentL10n().settingsSignedInAs(settings().musicBrainzUser.value_or(QStringLiteral("?")));
}

QString MusicBrainzAccountModel::storedClientId() const
{
    return settings().musicBrainzClientId.value_or(QString());
}

QString MusicBrainzAccountModel::storedClientSecret() const
{
    return settings().musicBrainzClientSecret.value_or(QString());
}

QString MusicBrainzAccountModel::collectionView() const
{
    // Without a list and with nothing running the view is still "choice", so a stored collection
    // can be shown by its name before any loading.
    if (!_collections)
        return _busy ? QStringLiteral("loading") : QStringLiteral("choice");
    return _collections->isEmpty() ? QStringLiteral("none") : QStringLiteral("choice");
}

void MusicBrainzAccountModel::refreshCollectionOptions()
{
    const auto option = [](const QString &value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    // The first row stands for no collection; its empty value is what choose() turns into an unset
    // choice. collectionIndex() counts on this row being first.
    QList<QVariantMap> options{option(QString(), currentL10n().uploadCollectionNone())};
    const AppSettingsState &s = settings();
    if (_collections) {
        for (const MusicBrainzCollection &collection : *_collections)
            options.append(option(collection.id, optionLabel(collection)));
    }
    // A stored collection that the list does not hold (not loaded yet, or gone) keeps its name.
    if (s.musicBrainzCollectionId && collectionIndex() < 0)
        options.append(option(*s.musicBrainzCollectionId, s.musicBrainzCollectionName.value_or(QString())));
    _collectionOptions->setRows(std::move(options));
}

int MusicBrainzAccountModel::collectionIndex() const
{
    const auto &stored = settings().musicBrainzCollectionId;
    if (!stored)
        return 0;
    if (_collections) {
        for (qsizetype i = 0; i < _collections->size(); ++i) {
            // One is added for the leading row without a collection: with A and B loaded and B
            // stored, the result is 2.
            if (_collections->at(i).id == *stored)
                return int(i) + 1;
        }
    }
    // Tells refreshCollectionOptions() that the stored collection needs a row of its own.
    return -1;
}

QString MusicBrainzAccountModel::redirectUri()
{
    return MusicBrainzAccount::redirectUri;
}

QUrl MusicBrainzAccountModel::applicationsPage()
{
    QUrl page = CatalogOrigins::musicBrainz();
    page.setPath(QStringLiteral("/account/applications/register"));
    return page;
}

bool MusicBrainzAccountModel::canSignIn(const QString &clientId, const QString &clientSecret) const
{
    // Trimming serves the check only; signIn() passes the texts on as typed.
    return !_busy && !clientId.trimmed().isEmpty() && !clientSecret.trimmed().isEmpty();
}

void MusicBrainzAccountModel::setBusy(bool busy)
{
    _busy = busy;
    // Sent even if the flag is unchanged. guard() changes _error before it calls this, so one
    // signal publishes both.
    emit changed();
}

QCoro::Task<void> MusicBrainzAccountModel::guard(Action action)
{
    QPointer<MusicBrainzAccountModel> self(this);
    _error.reset();
    // Comes before the first wait, so canSignIn() and loadCollections() already refuse a second
    // action while this one runs.
    setBusy(true);
    try {
        auto running = action();
        co_await std::move(running);
    } catch (const MetadataException &e) {
        if (self)
            self->_error = e.message();
    } catch (const SecretStoreException &e) {
        // The application or a refresh token that cannot be kept leaves the account signed out;
        // the store says why.
        if (self)
            self->_error = e.message();
    } catch (...) {
        // Other failures leave no text on the page: busy ends here, and the exception goes on to
        // detach() for the log.
        if (self)
            self->setBusy(false);
        throw;
    }
    if (self)
        self->setBusy(false);
}

void MusicBrainzAccountModel::signIn(const QString &clientId, const QString &clientSecret)
{
    if (!canSignIn(clientId, clientSecret))
        return;
    detach(guard([this, clientId, clientSecret] { return login(clientId, clientSecret); }));
}

QCoro::Task<void> MusicBrainzAccountModel::saveApp(QString clientId, QString clientSecret)
{
    QPointer<MusicBrainzAccountModel> self(this);
    SettingsController *settings = controller();
    if (!settings)
        co_return;
    auto storing = settings->setMusicBrainzApp(std::move(clientId), std::move(clientSecret));
    co_await std::move(storing);
    if (self)
        emit self->message(currentL10n().settingsSaved());
}

QCoro::Task<void> MusicBrainzAccountModel::login(QString clientId, QString clientSecret)
{
    QPointer<MusicBrainzAccountModel> self(this);
    Providers *running = providers();
    if (!running)
        co_return;
    const std::shared_ptr<const WebFlow> flow = running->read(webFlowProvider);
    auto saving = saveApp(std::move(clientId), std::move(clientSecret));
    // The application must be stored before the account is read below, since the account is built
    // from it.
    co_await std::move(saving);
    if (!self)
        co_return;
    // Read anew: the account now carries the application just stored.
    const std::shared_ptr<MusicBrainzAccount> account = running->read(musicBrainzAccountProvider);
    // One authorization serves the whole sign-in: its address is opened, its state goes into
    // reading the redirect, and its verifier accompanies the code. It therefore has to be kept
    // across the wait.
    const MusicBrainzAuthorization authorization = account->authorization();
    auto opening = flow->open(WebFlowRequest{currentL10n().uploadMusicBrainzSignInTitle(), authorization.uri,
                                             &MusicBrainzAccount::isRedirect});
    const std::optional<QUrl> redirect = co_await std::move(opening);
    // Without a redirect the sign-in ends quietly, with no error text; the application stored
    // above is kept.
    if (!redirect || !self)
        co_return;
    const QString code = MusicBrainzAccount::codeFrom(*redirect, authorization.state);
    auto exchanging = account->exchangeCode(code, authorization.verifier);
    co_await std::move(exchanging);
    auto asking = account->username();
    const QString user = co_await std::move(asking);
    // Fetched again after the waits, because the model may be gone or bound to another controller.
    SettingsController *settings = self ? self->controller() : nullptr;
    if (!settings)
        co_return;
    // The refresh token is passed back as the settings hold it now, after the exchange; only the
    // user name is added here.
    auto storing = settings->setMusicBrainzLogin(settings->state()->musicBrainzRefreshToken, user);
    co_await std::move(storing);
    if (!self)
        co_return;
    // Called directly, because loadCollections() would return at once while guard() keeps the
    // model busy. Handing over the account and user avoids looking them up again.
    auto loading = self->loadCollectionsOf(account, user);
    co_await std::move(loading);
}

void MusicBrainzAccountModel::loadCollections()
{
    if (_busy)
        return;
    // The empty arguments make loadCollectionsOf() take the user from the settings and the account
    // from the providers.
    detach(guard([this] { return loadCollectionsOf(nullptr, std::nullopt); }));
}

QCoro::Task<void> MusicBrainzAccountModel::loadCollectionsOf(std::shared_ptr<MusicBrainzAccount> account,
                                                            std::optional<QString> user)
{
    QPointer<MusicBrainzAccountModel> self(this);
    if (!user)
        user = settings().musicBrainzUser;
    Providers *running = providers();
    if (!user || !running)
        co_return;
    if (!account)
        account = running->read(musicBrainzAccountProvider);
    auto reading = account->releaseCollections(*user);
    const QList<MusicBrainzCollection> collections = co_await std::move(reading);
    if (!self)
        co_return;
    self->_collections = collections;
    emit self->changed();
    // A sole collection is chosen without asking, but only if none is stored. With two or more the
    // user decides, and an earlier choice is not replaced.
    if (!self->settings().musicBrainzCollectionId && collections.size() == 1) {
        auto choosing = self->chooseCollection(collections.constFirst());
        co_await std::move(choosing);
    }
}

void MusicBrainzAccountModel::choose(const QString &value)
{
    std::optional<MusicBrainzCollection> chosen;
    if (!value.isEmpty() && _collections) {
        for (const MusicBrainzCollection &collection : std::as_const(*_collections)) {
            if (collection.id == value) {
                chosen = collection;
                break;
            }
        }
    }
    // Bypasses guard(), so choosing neither shows as busy nor sets the error text; a failure
    // reaches the log only.
    detach(chooseCollection(chosen));
}

QCoro::Task<void> MusicBrainzAccountModel::chooseCollection(std::optional<MusicBrainzCollection> collection)
{
    SettingsController *settings = controller();
    Providers *running = providers();
    if (!settings || !running)
        co_return;
    auto storing = settings->setMusicBrainzCollection(collection ? std::optional(collection->id) : std::nullopt,
                                                      collection ? collection->name : QString());
    co_await std::move(storing);
    // Without a collection the choice is stored as unset and no upload is started.
    if (!collection)
        co_return;
    // A run starts when one is available; the controller asks the rebuilt service itself, as the
    // state it published may still be the one before the choice.
    if (const auto upload = running->read(uploadProvider)) {
        auto starting = upload->start();
        co_await std::move(starting);
    }
}

void MusicBrainzAccountModel::signOut()
{
    detach(leave());
}

QCoro::Task<void> MusicBrainzAccountModel::leave()
{
    QPointer<MusicBrainzAccountModel> self(this);
    SettingsController *settings = controller();
    if (!settings)
        co_return;
    auto storing = settings->setMusicBrainzLogin();
    co_await std::move(storing);
    if (!self)
        co_return;
    // Dropped only once the sign-out is stored; if storing throws, the list stays as it was.
    self->_collections.reset();
    emit self->changed();
}

void MusicBrainzAccountModel::copyCallback()
{
    QGuiApplication::clipboard()->setText(redirectUri());
    emit message(currentL10n().uploadCallbackCopied());
}

void MusicBrainzAccountModel::openApplications()
{
    Providers *running = providers();
    if (!running)
        return;
    auto opener = running->read(urlOpenerProvider);
    // The lambda captures nothing and takes its values as parameters, which are kept in the
    // coroutine's frame. Captures would be gone with the temporary lambda while the opening is
    // still awaited.
    detach([](std::shared_ptr<UrlOpener> opener, QUrl page) -> QCoro::Task<void> {
        auto opening = opener->open(std::move(page));
        co_await std::move(opening);
    }(opener, applicationsPage()));
}

} // namespace quorvale
