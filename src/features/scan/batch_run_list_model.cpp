/*
 * Presents the captured entries of the batch screen with their count, header and undo. The figures
 * are read from the screen's state on each call; only the rows are cached, and refresh() brings
 * them up to date. The screen is also the QObject parent, so _screen stays valid while this model
 * lives.
 */
#include "features/scan/batch_run_list_model.h"

#include "features/scan/batch_scan_model.h"
#include "features/shelves/shelf_failures.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

BatchRunListModel::BatchRunListModel(BatchScanModel *screen)
    : QObject(screen), _screen(screen), _entries(new BatchEntryRows(this))
{
}

int BatchRunListModel::entryCount() const
{
    return int(_screen->state().entries.size());
}

QString BatchRunListModel::countText() const
{
    return currentL10n().batchCaptured(entryCount());
}

QString BatchRunListModel::sessionHeader() const
{
    const int skipped = _screen->state().skipped;
    // Skipped items alone are enough for a header: no entries and 2 skipped gives a captured count
    // of 0 followed by the skipped part.
    if (_screen->state().entries.isEmpty() && skipped == 0)
        return {};
    QString header = currentL10n().batchSessionCaptured(entryCount());
    if (skipped >= 1)
        header += QStringLiteral(" · ") + currentL10n().batchSessionSkipped(skipped);
    return header;
}

bool BatchRunListModel::sortShown() const
{
    return !_screen->state().entries.isEmpty() && _screen->state().phase == BatchPhase::ready;
}

void BatchRunListModel::undo(const QString &copyId)
{
    if (BatchScanController *controller = _screen->controller())
        runReported(this, controller->undo(copyId), [this](const QString &text) { emit failed(text); });
}

void BatchRunListModel::refresh()
{
    const QList<BatchEntry> &now = _screen->state().entries;
    // Comparing first spares the list a rebuild when the state changed in something other than its
    // entries.
    if (now != _shown) {
        _shown = now;
        _entries->show(now);
    }
}

void BatchRunListModel::relabel()
{
    // refresh() would do nothing here, since a new language leaves the entries equal.
    _entries->relabel();
}

} // namespace quorvale
