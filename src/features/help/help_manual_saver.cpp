/*
 * Turns the help of the current interface language into a PDF and lets the user store it. save()
 * starts the coroutine run(), which loads the texts and fonts, has the document built on a worker
 * and then hands the bytes to the file service. _running spans that whole trip and keeps save()
 * from starting a second one. The progress message belongs to the window, while the outcome is
 * tied to the item that asked for the manual.
 */
#include "features/help/help_manual_saver.h"

#include "app/components/messages.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/file_service.h"
#include "app/providers/app_providers.h"
#include "app/startup/app_environment.h"
#include "core/asset_bundle.h"
#include "core/build_info.h"
#include "core/run_on_worker.h"
#include "features/help/help_screen_model.h"
#include "l10n/l10n_lookup.h"
#include "services/help/help_loader.h"
#include "services/help/help_manual.h"

#include <QLocale>
#include <QQuickWindow>

namespace quorvale {
namespace {

std::shared_ptr<FileService> fileServiceOf(Providers *providers)
{
    // An application's own file service comes first; without providers one is built directly over
    // the QML file dialogs.
    if (providers)
        return providers->read(fileServiceProvider);
    return std::make_shared<PlatformFileService>(*QmlFileDialogs::instance());
}

QString versionOf(Providers *providers)
{
    if (providers) {
        try {
            return providers->read(environmentProvider)->appVersion;
        } catch (const std::exception &) {
            // Without an environment the built version is the same text.
        }
    }
    return BuildInfo::version;
}

} // namespace

HelpManualSaver::HelpManualSaver(QObject *parent) : AppBoundModel(parent) {}

void HelpManualSaver::setRunning(bool running)
{
    if (_running == running)
        return;
    _running = running;
    emit runningChanged();
}

// The pattern gives the order of the parts and the locale gives the month names, so a language
// without an entry gets the English order with its own month names. The Spanish 'de' is quoted
// because QLocale would otherwise replace its d with the day.
QString HelpManualSaver::longDate(const QDate &date, const QString &language)
{
    static const QHash<QString, QString> patterns = {
        {QStringLiteral("en"), QStringLiteral("MMMM d, yyyy")},
        {QStringLiteral("de"), QStringLiteral("d. MMMM yyyy")},
        {QStringLiteral("fr"), QStringLiteral("d MMMM yyyy")},
        {QStringLiteral("es"), QStringLiteral("d 'de' MMMM 'de' yyyy")},
        {QStringLiteral("ja"), QStringLiteral("yyyy\u5E74M\u6708d\u65E5")},
    };
    return QLocale(language).toString(date, patterns.value(language, patterns.value(QStringLiteral("en"))));
}

void HelpManualSaver::save(QQuickItem *context)
{
    if (_running)
        return;
    // The task runs at once up to its first suspension, so _running is already true when this
    // returns and the guard above stops a second click.
    run(context);
}

QCoro::Task<void> HelpManualSaver::run(QPointer<QQuickItem> context)
{
    setRunning(true);
    const AppLocalizations &l10n = currentL10n();
    const QString locale = l10n.localeName();
    Messages *messages = Messages::instance();
    // The progress goes away even when the page is left meanwhile: it lives in the window.
    const QPointer<QQuickItem> area = context && context->window() ? context->window()->contentItem() : nullptr;
    messages->showMessage(area, l10n.helpManualCreating());
    try {
        const auto loader = HelpScreenModel::loaderFor(providers());
        HelpPack pack = loader->load(locale);
        ManualFonts fonts = ManualFonts::load(*rootAssetBundle());
        fonts.prepare();
        ManualTexts texts{BuildInfo::productName, l10n.settingsHelpGuide(), l10n.helpManualContents(),
                          l10n.helpManualVersion(versionOf(providers()), longDate(QDate::currentDate(), locale))};
        // Taken before pack is moved into the closure below, after which its language can no
        // longer be relied on.
        const QString name = helpManualFileName(pack.language);
        auto build = [pack = std::move(pack), fonts = std::move(fonts), texts = std::move(texts)] {
            return buildHelpManual(pack, fonts, texts);
        };
        const QByteArray bytes = co_await runOnWorker(std::move(build));
        const auto files = fileServiceOf(providers());
        // Started before it is awaited: GCC 12 mishandles temporaries inside a co_await expression.
        auto saving = files->saveFile(bytes, name, QStringLiteral("application/pdf"));
        const std::optional<QString> path = co_await std::move(saving);
        messages->hideMessage(area);
        // Without a path, or once the item is gone, neither the message nor saved() follows.
        if (path && context) {
            messages->showMessage(context, l10n.helpManualSaved(*path));
            emit saved(*path);
        }
    } catch (const std::exception &error) {
        messages->hideMessage(area);
        if (context)
            messages->showMessage(context, l10n.helpManualFailed(QString::fromUtf8(error.what())), true);
    }
    setRunning(false);
}

} // namespace quorvale
