/*
 * Feeds a grid from a live list of copies, with rows that are indices into the full list, so a
 * search changes what shows while order, drop rules and selection keep working on the full list. A
 * new source or container runs watch, which subscribes to a stream; its values pass through
 * replace, which swaps the list, filters it and prunes the selection. A search runs just the
 * filter step. Both paths rebuild the rows inside a model reset and raise the revision before they
 * signal.
 */
#include "features/shelves/shelved_copies_model.h"

#include "app/providers/providers.h"
#include "features/shelves/shelved_copy_rules.h"

#include <algorithm>

namespace quorvale {

// A class can have only one QObject base and the model already derives from QAbstractListModel, so
// this helper takes the providers' binding and calls back into watch.
class ShelvedCopiesModel::Binding : public ShelfScreenBase {
public:
    explicit Binding(ShelvedCopiesModel *model) : ShelfScreenBase(model), _model(model) {}
    using ShelfScreenBase::providers;

protected:
    void bind(Providers *) override { _model->watch(); }

private:
    ShelvedCopiesModel *_model;
};

ShelvedCopiesModel::ShelvedCopiesModel(QObject *parent)
    : QAbstractListModel(parent), _binding(std::make_unique<Binding>(this))
{
    connect(_binding.get(), &ShelfScreenBase::appChanged, this, &ShelvedCopiesModel::appChanged);
}

ShelvedCopiesModel::~ShelvedCopiesModel()
{
    // The stream is shared and may outlive the model. Disconnecting before the members are
    // destroyed keeps a late update from reaching the lambda.
    disconnect(_streamConnection);
}

AppStartup *ShelvedCopiesModel::app() const
{
    return _binding->app();
}

void ShelvedCopiesModel::setApp(AppStartup *app)
{
    _binding->setApp(app);
}

void ShelvedCopiesModel::setProviders(Providers *providers)
{
    _binding->setProviders(providers);
}

void ShelvedCopiesModel::setCompartmentId(const QString &id)
{
    if (_compartmentId == id)
        return;
    _compartmentId = id;
    emit sourceChanged();
    watch();
}

void ShelvedCopiesModel::setUnplaced(bool unplaced)
{
    if (_unplaced == unplaced)
        return;
    _unplaced = unplaced;
    emit sourceChanged();
    watch();
}

void ShelvedCopiesModel::watch()
{
    disconnect(_streamConnection);
    _stream.reset();
    Providers *providers = _binding->providers();
    // A compartment id wins over the unplaced flag, whose stream has the empty optional as its
    // key. With neither set no stream is opened, and the list ends up empty and not loaded.
    const bool named = !_compartmentId.isEmpty();
    if (providers && (named || _unplaced)) {
        const std::optional<QString> key = named ? std::optional(_compartmentId) : std::nullopt;
        _stream = providers->read(compartmentContentsProvider(key))->watch();
        _streamConnection = connect(_stream.get(), &LiveStreamBase::updated, this, [this] {
            // An update without a value leaves the copies shown so far in place.
            if (_stream && _stream->value())
                setCopies(*_stream->value());
        });
    }
    // A stream that already holds a value fills the list at once. Otherwise the previous source's
    // copies are cleared now, and loaded stays false until a first value arrives.
    const bool known = _stream && _stream->value();
    replace(known ? *_stream->value() : QList<ShelvedCopy>(), known);
}

void ShelvedCopiesModel::setCopies(const QList<ShelvedCopy> &copies)
{
    replace(copies, true);
}

void ShelvedCopiesModel::replace(const QList<ShelvedCopy> &copies, bool loaded)
{
    beginResetModel();
    // _visible holds indices into _all, so both must change within the same reset; between the two
    // steps the old indices could point past the new list.
    _all = copies;
    _loaded = loaded;
    refilter();
    endResetModel();
    ++_revision;
    // Copies that got a location or went away leave the selection.
    QSet<QString> present;
    for (const ShelvedCopy &copy : std::as_const(_all))
        present.insert(copy.copyId);
    // Intersecting can only shrink the set, so comparing sizes shows whether something was
    // dropped: {a, b} against a new list a, c leaves {a}, 2 against 1. An empty list clears the
    // selection.
    const qsizetype before = _selected.size();
    _selected.intersect(present);
    emit contentsChanged();
    if (before != _selected.size())
        emitSelection();
    else
        emit selectionChanged(); // allVisibleSelected follows the visible rows
}

void ShelvedCopiesModel::setFiltering(bool filtering)
{
    if (_filtering == filtering)
        return;
    _filtering = filtering;
    searchChanged();
}

void ShelvedCopiesModel::setQuery(const QString &text)
{
    // Comparing the trimmed text means that typing a space after a word doesn't reset the rows.
    const QString trimmed = text.trimmed();
    if (_query == trimmed)
        return;
    _query = trimmed;
    searchChanged();
}

void ShelvedCopiesModel::searchChanged()
{
    beginResetModel();
    refilter();
    endResetModel();
    ++_revision;
    emit queryChanged();
    emit contentsChanged();
    emit selectionChanged();
}

// Call only inside a model reset. Indices are added in ascending order, so rows keep the list's
// order: if copies 1 and 3 of four match, _visible is {1, 3} and row 1 is the copy at full index
// 3.
void ShelvedCopiesModel::refilter()
{
    _visible.clear();
    const bool filter = _filtering && !_query.isEmpty();
    for (qsizetype i = 0; i < _all.size(); ++i) {
        if (!filter || copyMatchesFilter(_all.at(i), _query))
            _visible.append(int(i));
    }
}

QString ShelvedCopiesModel::lastCopyId() const
{
    return _all.isEmpty() ? QString() : _all.last().copyId;
}

void ShelvedCopiesModel::setSelecting(bool on)
{
    if (on)
        _selecting = true;
    else
        endSelection();
    emitSelection();
}

void ShelvedCopiesModel::emitSelection()
{
    // Without rows there is no valid index to report, but the selection's properties can still
    // have changed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    emit selectionChanged();
}

bool ShelvedCopiesModel::allVisibleSelected() const
{
    // Without this check an empty search result would count as fully selected. The loop looks at
    // all matches, including those beyond the row limit.
    if (_visible.isEmpty())
        return false;
    for (const int i : _visible) {
        if (!_selected.contains(_all.at(i).copyId))
            return false;
    }
    return true;
}

int ShelvedCopiesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With 10 matches a limit of 4 gives 4 rows; with 3 matches it gives 3.
    return _rowLimit < 0 ? int(_visible.size()) : std::min(_rowLimit, int(_visible.size()));
}

int ShelvedCopiesModel::columnsFor(double width) const
{
    return _unplaced ? unassignedColumnsFor(width) : compartmentColumnsFor(width);
}

void ShelvedCopiesModel::setRowLimit(int limit)
{
    limit = std::max(limit, -1);
    if (_rowLimit == limit)
        return;
    beginResetModel();
    _rowLimit = limit;
    endResetModel();
    emit rowLimitChanged();
}

QVariant ShelvedCopiesModel::data(const QModelIndex &index, int role) const
{
    // The check uses rowCount, which never exceeds the size of _visible, so the lookup below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int full = _visible.at(index.row());
    const ShelvedCopy &copy = _all.at(full);
    switch (role) {
    case CopyIdRole:
        return copy.copyId;
    case EditionIdRole:
        return copy.editionId;
    case TitleRole:
        return copy.title;
    case ArtistRole:
        return copy.artistDisplay;
    case PositionRole:
        // An unknown position or year becomes an invalid QVariant, which QML can tell from a real
        // 0.
        return copy.position ? QVariant(*copy.position) : QVariant();
    case CoverHashRole:
        return copy.coverHash.value_or(QString());
    case YearRole:
        return copy.year ? QVariant(*copy.year) : QVariant();
    case FullIndexRole:
        return full;
    case SelectedRole:
        return _selected.contains(copy.copyId);
    default:
        return {};
    }
}

QHash<int, QByteArray> ShelvedCopiesModel::roleNames() const
{
    return {{CopyIdRole, "copyId"},       {EditionIdRole, "editionId"}, {TitleRole, "title"},
            {ArtistRole, "artist"},       {PositionRole, "position"},   {CoverHashRole, "coverHash"},
            {YearRole, "year"},           {FullIndexRole, "fullIndex"}, {SelectedRole, "selected"}};
}

QVariantMap ShelvedCopiesModel::get(int row) const
{
    QVariantMap values;
    if (row < 0 || row >= _visible.size())
        return values;
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        values.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return values;
}

// Neighbours are taken from the full list, hidden copies included. In a, b, c with b filtered out,
// a may still go in front of c, because b stands between them.
bool ShelvedCopiesModel::acceptsBefore(int fullIndex, const QString &mainCopyId) const
{
    QStringList order;
    for (const ShelvedCopy &copy : _all)
        order.append(copy.copyId);
    return drop_rules::acceptsBefore(order, fullIndex, mainCopyId);
}

bool ShelvedCopiesModel::acceptsAtEnd(const QString &mainCopyId) const
{
    return _all.isEmpty() || _all.last().copyId != mainCopyId;
}

int ShelvedCopiesModel::rowOf(const QString &copyId) const
{
    for (qsizetype row = 0; row < _visible.size(); ++row) {
        if (_all.at(_visible.at(row)).copyId == copyId)
            return int(row);
    }
    return -1;
}

void ShelvedCopiesModel::toggleSelected(const QString &copyId)
{
    // remove returns false when the id wasn't there, which is the case where it has to be added.
    if (!_selected.remove(copyId))
        _selected.insert(copyId);
    emitSelection();
}

void ShelvedCopiesModel::selectVisible()
{
    for (const int i : std::as_const(_visible))
        _selected.insert(_all.at(i).copyId);
    emitSelection();
}

void ShelvedCopiesModel::deselectVisible()
{
    for (const int i : std::as_const(_visible))
        _selected.remove(_all.at(i).copyId);
    emitSelection();
}

void ShelvedCopiesModel::endSelection()
{
    _selecting = false;
    _selected.clear();
    emitSelection();
}

QStringList ShelvedCopiesModel::selectedIds() const
{
    // The set has no order, so the ids are collected by walking the full list.
    QStringList ids;
    for (const ShelvedCopy &copy : _all) {
        if (_selected.contains(copy.copyId))
            ids.append(copy.copyId);
    }
    return ids;
}

bool ShelvedCopiesModel::isSelected(const QString &copyId) const
{
    return _selected.contains(copyId);
}

QStringList ShelvedCopiesModel::dragSelectionFor(const QString &copyId) const
{
    return _selected.contains(copyId) ? selectedIds() : QStringList();
}

} // namespace quorvale
