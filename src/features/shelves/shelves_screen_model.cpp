/*
 * Turns the shelves stream into overview cards and the statistics stream into the count of copies
 * without a location. Binding connects both streams to update, which rebuilds the cards together
 * with the aspect ratios and the meter flag that arrange later needs for its rows. Cards and
 * ratios share one order, and arrange depends on it to match the computed rows to shelf ids.
 */
#include "features/shelves/shelves_screen_model.h"

#include "app/providers/providers.h"
#include "data/repositories/shelf_repository.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/shelf_drawing.h"
#include "features/shelves/shelf_failures.h"
#include "features/shelves/shelf_overview_layout.h"
#include "features/shelves/shelf_values.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

namespace quorvale {

namespace {

ShelfCardRow cardOf(const ShelfWithStats &shelf)
{
    const AppLocalizations &l10n = currentL10n();
    // A shelf without a capacity gets neither the free count nor a meter.
    const std::optional<int> capacity = shelf.capacity();
    QString counts = l10n.shelfCompartmentCount(shelf.compartments.size());
    if (capacity)
        counts += QStringLiteral(" · ") + l10n.shelfFree(*capacity - shelf.used());
    // A capacity of 0 still shows its free count but has no meter, which avoids a division by
    // zero. 30 copies of 40 give 0.75.
    const bool meter = capacity && *capacity > 0;
    return {shelf.shelf.id,
            shelf.shelf.name,
            shelf.shelf.room.value_or(QString()),
            QColor::fromRgba(QRgb(quint32(shelf.shelf.color))),
            ShelfValue{shelf},
            l10n.shelfCardMedia(shelf.vinyl(), shelf.cd()),
            counts,
            meter,
            meter ? double(shelf.used()) / *capacity : 0.0};
}

} // namespace

ShelvesScreenModel::ShelvesScreenModel(QObject *parent)
    : ShelfScreenBase(parent), _cards(new GadgetList<ShelfCardRow>("shelfId", this))
{
    // The cards hold finished, translated texts, so a new language means building them again.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &ShelvesScreenModel::update);
}

ShelvesScreenModel::~ShelvesScreenModel() = default;

void ShelvesScreenModel::bind(Providers *providers)
{
    // The streams are shared and can live on after this model lets go of them, so the old ones
    // must be disconnected or they would keep calling update.
    if (_shelves)
        disconnect(_shelves.get(), nullptr, this, nullptr);
    if (_stats)
        disconnect(_stats.get(), nullptr, this, nullptr);
    _repository = providers ? providers->read(shelfRepositoryProvider) : nullptr;
    _shelves = providers ? providers->read(shelvesProvider) : nullptr;
    _stats = providers ? providers->read(collectionStatsProvider) : nullptr;
    // Watched only to keep the cover colours coming while the screen is shown.
    _backfill = providers ? providers->read(coverColorBackfillProvider)->watch() : nullptr;
    if (_shelves)
        connect(_shelves.get(), &LiveStreamBase::updated, this, &ShelvesScreenModel::update);
    if (_stats)
        connect(_stats.get(), &LiveStreamBase::updated, this, &ShelvesScreenModel::update);
    update();
}

bool ShelvesScreenModel::loading() const
{
    // An error ends loading too. Without a stream the screen counts as loading.
    return !_shelves || (!_shelves->value() && !_shelves->error());
}

QString ShelvesScreenModel::error() const
{
    return _shelves && _shelves->error() ? failureText(_shelves->error()) : QString();
}

void ShelvesScreenModel::update()
{
    QList<ShelfCardRow> cards;
    // Ratios and meter flag are rebuilt from nothing along with the cards; a leftover ratio would
    // shift the rows in arrange.
    _aspects.clear();
    _anyMeter = false;
    if (_shelves && _shelves->value()) {
        for (const ShelfWithStats &shelf : *_shelves->value()) {
            cards.append(cardOf(shelf));
            _aspects.append(shelfAspectRatio(shelf));
            const std::optional<int> capacity = shelf.capacity();
            _anyMeter = _anyMeter || (capacity && *capacity > 0);
        }
    }
    const int unplaced = _stats && _stats->value() ? _stats->value()->unlocated : 0;
    _cards->setRows(cards);
    emit changed();
    if (unplaced != _unplacedCount) {
        _unplacedCount = unplaced;
        emit unplacedCountChanged();
    }
}

QVariantList ShelvesScreenModel::arrange(double width, double height, double textScale) const
{
    // compute takes the height before the width, the reverse of this method. Both are doubles, so
    // a swap would go unnoticed by the compiler.
    const ShelfOverviewLayout layout =
        ShelfOverviewLayout::compute(_aspects, shelfCardChrome(textScale, _anyMeter), height, width);
    QVariantList rows;
    // Runs on across the rows: sizes 2 and 1 for shelves a, b, c give [a, b] and [c].
    int next = 0;
    for (qsizetype r = 0; r < layout.rowSizes.size(); ++r) {
        QStringList ids;
        for (int i = 0; i < layout.rowSizes.at(r); ++i)
            ids.append(_cards->get(next++).value<ShelfCardRow>().shelfId);
        rows.append(QVariantMap{{QStringLiteral("extent"), layout.rowExtents.at(r)},
                                {QStringLiteral("cards"), ids}});
    }
    return rows;
}

ShelfCardRow ShelvesScreenModel::card(const QString &shelfId) const
{
    return _cards->record(shelfId).value_or(ShelfCardRow{});
}

void ShelvesScreenModel::prepareNewShelf(ShelfDialogModel *dialog) const
{
    if (!dialog)
        return;
    dialog->setRepository(_repository);
    dialog->startNew();
}

} // namespace quorvale
