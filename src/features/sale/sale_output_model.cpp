/*
 * Writes the sale list to a CSV or PDF file that the user saves. Both exports pass through start,
 * which refuses to overlap with a running one, and then share one coroutine. That coroutine stores
 * the contact, builds the bytes and hands them to the file service. Only a saved file raises the
 * saved signal, on which the panel's model asks to be closed.
 */
#include "features/sale/sale_output_model.h"

#include "app/components/messages.h"
#include "app/platform/file_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/providers.h"
#include "app/providers/sale_providers.h"
#include "data/db/app_database.h"
#include "features/sale/sale_export_model.h"
#include "l10n/l10n_lookup.h"
#include "services/sale/sale_export_service.h"

namespace quorvale {

SaleOutputModel::SaleOutputModel(SaleExportModel &panel) : QObject(&panel), _panel(panel) {}

void SaleOutputModel::exportCsv(QQuickItem *context)
{
    start(context, false);
}

void SaleOutputModel::exportPdf(QQuickItem *context)
{
    start(context, true);
}

void SaleOutputModel::start(QQuickItem *context, bool pdf)
{
    // The save below reads the items and providers without testing them again, so they are
    // required here.
    if (!_busy && _panel.itemCount() > 0 && _panel.providers())
        save(context, pdf);
}

void SaleOutputModel::setBusy(bool busy)
{
    _busy = busy;
    emit changed();
}

QCoro::Task<void> SaleOutputModel::save(QPointer<QQuickItem> context, bool pdf)
{
    // The section lives as long as the panel's model: while it is there, so is the panel.
    QPointer<SaleOutputModel> self(this);
    // Set before the first wait, so a second click finds the export running.
    setBusy(true);
    const AppLocalizations &l10n = currentL10n();
    try {
        // Options and items are copied before any wait, so edits made in the panel meanwhile do
        // not change the file.
        const SaleOptions current = _panel.options();
        const QList<SaleItem> items = *_panel.items();
        Providers *providers = _panel.providers();
        auto database = providers->read(databaseProvider);
        auto service = providers->read(saleExportServiceProvider);
        auto files = providers->read(fileServiceProvider);
        auto storing = database->setSetting(SaleExportModel::contactKey, current.contact);
        // The contact is stored before the file is offered, so it is kept even when no file is
        // saved.
        co_await std::move(storing);
        // Past this point the work uses only local values until the model is tested again, so a
        // file in progress can be finished after the model is gone.
        if (!self)
            co_return;
        QByteArray bytes;
        if (pdf) {
            auto writing = service->pdf(items, current);
            bytes = co_await std::move(writing);
        } else {
            bytes = SaleExportService::csv(items, current).toUtf8();
        }
        const QString name = SaleExportService::fileName(current.title, pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
        auto saving = files->saveFile(bytes, name, pdf ? QStringLiteral("application/pdf") : QStringLiteral("text/csv"));
        const std::optional<QString> path = co_await std::move(saving);
        // Without a path nothing was saved: no message appears, the panel stays open and the code
        // at the end clears the busy state.
        if (path) {
            if (context)
                Messages::instance()->showMessage(context, l10n.saleExported(pdf ? QStringLiteral("PDF") : QStringLiteral("CSV"), *path));
            if (self) {
                // Cleared before the signal, so whoever reacts to it finds the export finished.
                setBusy(false);
                emit saved();
            }
            co_return;
        }
    } catch (const std::exception &error) {
        // The message depends on the window's item alone and appears even if the model no longer
        // exists.
        if (context)
            Messages::instance()->showMessage(context, l10n.saleExportFailed(QString::fromUtf8(error.what())), true);
    }
    if (self)
        setBusy(false);
}

} // namespace quorvale
