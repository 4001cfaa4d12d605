/*
 * Derives the texts, counts and flags for the item being decided from the screen's batch state,
 * anew on each call. Only the candidate rows are filled ahead, by refresh(), which BatchScanModel
 * calls before it emits changed(). A pick, a step or a filter goes to the screen's controller and
 * does nothing while none is bound; its effect is read back from the state.
 */
#include "features/scan/batch_selection_model.h"

#include "features/scan/batch_scan_model.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

BatchSelectionModel::BatchSelectionModel(BatchScanModel *screen)
    : QObject(screen), _screen(screen), _candidates(new ScanCandidateRows(this))
{
}

const BatchScanState &BatchSelectionModel::state() const
{
    return _screen->state();
}

QString BatchSelectionModel::inputText() const
{
    // The state's barcode items start with the same prefix in every language, so the screen can
    // tell them apart; shown, they read in the interface language.
    const QString input = state().input.value_or(QString());
    if (input.startsWith(BatchScanController::barcodeInputPrefix))
        return currentL10n().adoptBarcode(input.mid(BatchScanController::barcodeInputPrefix.size()));
    return input;
}

QString BatchSelectionModel::photoPath() const
{
    return state().photo ? state().photo->path : QString();
}

QString BatchSelectionModel::chooseTitle() const
{
    return state().candidates.isEmpty() ? currentL10n().batchNotRecognized() : currentL10n().batchWhichRelease();
}

QString BatchSelectionModel::duplicateTitle() const
{
    // An empty title means the item is no duplicate; otherwise the text depends on whether the
    // other copy came from this session.
    if (!state().duplicateEditionId)
        return {};
    return state().duplicateInSession() ? currentL10n().batchDuplicateJustNow() : currentL10n().batchDuplicateOwned();
}

QString BatchSelectionModel::onlineErrors() const
{
    // Once there is a candidate, the catalogues' errors are left out, even if some of them failed.
    return state().candidates.isEmpty() ? state().identificationErrors.join(QLatin1Char('\n')) : QString();
}

bool BatchSelectionModel::noMatch() const
{
    // False while the state has an error, so an item that failed is not also reported as having no
    // match.
    return state().candidates.isEmpty() && !state().error;
}

bool BatchSelectionModel::searching() const
{
    return state().searching;
}

int BatchSelectionModel::totalCount() const
{
    return int(state().candidates.size());
}

int BatchSelectionModel::visibleCount() const
{
    return int(state().visible().size());
}

QString BatchSelectionModel::filterEmptyText() const
{
    // The text is for a filter that hides everything: with 5 candidates and none visible it names
    // the trimmed filter, while with no candidates or at least one visible it is empty.
    if (state().candidates.isEmpty() || !state().visible().isEmpty())
        return {};
    return currentL10n().scanFilterNoMatch(state().filter.trimmed());
}

int BatchSelectionModel::selected() const
{
    return state().selected;
}

bool BatchSelectionModel::canConfirm() const
{
    // A pick the filter hides cannot be confirmed, so nothing is added that the user does not see.
    return state().selectedCandidate() && state().selectedVisible();
}

QString BatchSelectionModel::confirmText() const
{
    return state().duplicateEditionId ? currentL10n().batchAddCopy() : currentL10n().batchAdd();
}

void BatchSelectionModel::select(const QString &candidateKey)
{
    BatchScanController *controller = _screen->controller();
    if (!controller)
        return;
    const QList<IdentifiedCandidate> &ranked = state().candidates;
    // The search runs over the full list, because the controller counts positions there. If the
    // list is A, B, C and the filter shows only C, picking C passes 2, not 0. The first match
    // wins.
    for (qsizetype position = 0; position < ranked.size(); ++position) {
        if (ranked.at(position).candidate.key() == candidateKey) {
            controller->select(int(position));
            return;
        }
    }
}

void BatchSelectionModel::step(int delta)
{
    if (BatchScanController *controller = _screen->controller())
        controller->step(delta);
}

void BatchSelectionModel::setFilter(const QString &text)
{
    if (BatchScanController *controller = _screen->controller())
        controller->setFilter(text);
}

void BatchSelectionModel::refresh()
{
    const BatchScanState &now = state();
    _candidates->show(now.candidates, now.visible(), now.ownership);
}

} // namespace quorvale
