/*
 * Turns the followed snapshot into rows for three list models and the user's actions into
 * repository writes. Both meet in `update`, which sets the engine and the overview in one pass and
 * refills the models; the getters read these two or the snapshot itself. Actions leave the rows
 * alone: they start a coroutine through `run` and return, so the screen keeps its old values until
 * the follower reports a new snapshot.
 */
#include "features/sorting/sorting_screen_model.h"

#include "app/components/messages.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/sorting_repository.h"
#include "domain/enumeration_labels.h"
#include "features/shelves/shelf_failures.h"
#include "features/sorting/sorting_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"


namespace quorvale {

namespace {

constexpr SortMedium kMedia[] = {SortMedium::lp, SortMedium::ep, SortMedium::cd};

QString rowTitle(SortMedium medium, int count)
{
    return label(medium) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// The keys have to match the field names given to _allRows in the constructor. The group cards
// nest the same maps under `rows`.
QVariantMap rowMap(const RuleRowView &row)
{
    return {{QStringLiteral("medium"), enumName(row.medium)},
            {QStringLiteral("title"), rowTitle(row.medium, row.count)},
            {QStringLiteral("subtitle"), row.subtitle},
            {QStringLiteral("muted"), row.muted},
            {QStringLiteral("same"), row.same}};
}

} // namespace

SortMedium sortMediumNamed(const QString &name)
{
    // A name that is no medium falls back to LP without any sign to the caller.
    return enumByName<SortMedium>(name).value_or(SortMedium::lp);
}

SortingScreenModel::SortingScreenModel(QObject *parent)
    : ShelfScreenBase(parent), _genres(new RecordListModel({"genreId", "name", "position", "subtitle"}, "genreId", this)),
      _allRows(new RecordListModel({"medium", "title", "subtitle", "muted", "same"}, "medium", this)),
      _groupCards(new RecordListModel({"group", "label", "rows"}, "group", this))
{
    // The rows hold finished, translated text, so a new language means building them again.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &SortingScreenModel::update);
}

SortingScreenModel::~SortingScreenModel() = default;

void SortingScreenModel::bind(Providers *providers)
{
    _sorting.bind(providers, this, [this] { update(); });
    // The follower's callback runs only for later values. This direct call shows a snapshot that
    // is already there, or empties the rows when there is none.
    update();
}

void SortingScreenModel::setView(QQuickItem *view)
{
    if (_view == view)
        return;
    _view = view;
    emit viewChanged();
}

// An engine or a stream error ends loading. Without a container there is neither, so the screen
// reads as loading then too.
bool SortingScreenModel::loading() const
{
    // Until the snapshot's values are derived, whatever the stream holds by then.
    return !_engine && !(_sorting.stream() && _sorting.stream()->error());
}

QString SortingScreenModel::error() const
{
    return _sorting.stream() && _sorting.stream()->error() ? failureText(_sorting.stream()->error()) : QString();
}

void SortingScreenModel::update()
{
    // Cleared before the early return, so that no counts of an earlier snapshot survive a missing
    // one.
    _overview = {};
    const SortingSnapshot *snapshot = _sorting.snapshot();
    if (!snapshot) {
        _genres->setRows({});
        _allRows->setRows({});
        _groupCards->setRows({});
        // Dropping the engine makes loading() true again unless the stream has an error, and it
        // stops genre() and moveGenre() from answering out of old data.
        _engine.reset();
        emit changed();
        return;
    }
    _engine = _sorting.engine();
    // The container can answer with no engine; the snapshot then supplies one. The code below
    // dereferences _engine without asking again.
    if (!_engine)
        _engine = snapshot->engine();
    _overview = SortingOverview::of(*snapshot, *_engine);
    const AppLocalizations &l10n = currentL10n();
    int position = 0;
    QList<QVariantMap> genres;
    for (const MainGenre &genre : _engine->classifier().genres()) {
        QString subtitle = l10n.sortingArtistCount(_overview.artistsPerGenre.value(genre.id))
                           + QStringLiteral(" · ") + l10n.shelfCopyCount(_overview.copiesOf(genre.id));
        if (!genre.aliases.isEmpty())
            subtitle += QLatin1Char('\n') + genre.aliases.join(QStringLiteral(", "));
        genres.append(QVariantMap{{QStringLiteral("genreId"), genre.id},
                                   {QStringLiteral("name"), genre.name},
                                   {QStringLiteral("position"), ++position},
                                   {QStringLiteral("subtitle"), subtitle}});
    }
    _genres->setRows(std::move(genres));
    QList<QVariantMap> allRows;
    for (SortMedium medium : kMedia)
        allRows.append(rowMap(_overview.allGroupsRow(*snapshot, medium)));
    _allRows->setRows(std::move(allRows));
    QList<QVariantMap> cards;
    for (const QString &group : std::as_const(_overview.groups)) {
        QVariantList rows;
        for (SortMedium medium : kMedia)
            rows.append(rowMap(_overview.ruleRow(*snapshot, group, medium)));
        cards.append(QVariantMap{{QStringLiteral("group"), group},
                                 {QStringLiteral("label"), _engine->groupLabel(group)},
                                 {QStringLiteral("rows"), rows}});
    }
    _groupCards->setRows(std::move(cards));
    emit changed();
}

bool SortingScreenModel::canPlan() const
{
    // A snapshot without rules is not enough to plan with.
    return _sorting.snapshot() && !_sorting.snapshot()->rules.isEmpty();
}

QString SortingScreenModel::planHint() const
{
    const AppLocalizations &l10n = currentL10n();
    // Asked first because the overview is blank without a snapshot: its unplaced count of 0 would
    // otherwise read as everything being placed.
    if (!canPlan())
        return l10n.sortingNoRulesHint();
    return _overview.unplaced == 0 ? l10n.sortingAllPlaced() : l10n.sortingUnplacedCount(_overview.unplaced);
}

QString SortingScreenModel::artistsSubtitle() const
{
    const AppLocalizations &l10n = currentL10n();
    return _overview.mixedArtists > 0 ? l10n.sortingArtistGenresMixed(_overview.mixedArtists)
                                      : l10n.sortingArtistGenresAuto();
}

bool SortingScreenModel::compilationsSeparate() const
{
    return _sorting.snapshot() && _sorting.snapshot()->config.compilationMode == CompilationMode::separate;
}

bool SortingScreenModel::soundtracksAsCompilations() const
{
    // True while there is no snapshot, whereas compilationsSeparate answers false then.
    return !_sorting.snapshot() || _sorting.snapshot()->config.soundtracksAsCompilations;
}

bool SortingScreenModel::hasSlots() const
{
    return _sorting.snapshot() && !_sorting.snapshot()->compartmentSlots.isEmpty();
}

QVariantMap SortingScreenModel::genre(const QString &id) const
{
    if (!_engine)
        return {};
    const auto found = _engine->classifier().byId(id);
    if (!found)
        return {};
    // The aliases are joined with commas because the dialog's text is cut at commas again by
    // splitAliases.
    return {{QStringLiteral("id"), found->id},
            {QStringLiteral("name"), found->name},
            {QStringLiteral("aliases"), found->aliases.join(QStringLiteral(", "))}};
}

void SortingScreenModel::run(QCoro::Task<void> task)
{
    // All writes of this screen pass through here, so they share one callback that turns an error
    // text into the `failed` signal.
    runReported(this, std::move(task), [this](const QString &text) { emit failed(text); });
}

void SortingScreenModel::finishGenreDialog(const QString &result, const QString &genreId, const QString &name,
                                           const QString &aliases)
{
    if (!_sorting.repository())
        return;
    // The lambda captures nothing and takes its data as value parameters. Those live in the
    // coroutine frame, while captures would vanish with the temporary lambda at the end of this
    // statement. An empty genreId is handed over as no id, which makes a save create a new genre.
    run([](std::shared_ptr<SortingRepository> repository, QString result, QString name, QString aliases,
           std::optional<QString> id) -> QCoro::Task<void> {
        // The qualified name reaches the free function; the plain one would find this method.
        auto task = quorvale::finishGenreDialog(std::move(repository), std::move(result), std::move(name),
                                                std::move(aliases), std::move(id));
        co_await std::move(task);
    }(_sorting.repository(), result, name, aliases, genreId.isEmpty() ? std::nullopt : std::optional(genreId)));
}

void SortingScreenModel::suggest()
{
    if (!_sorting.repository())
        return;
    run([](QPointer<SortingScreenModel> self, std::shared_ptr<SortingRepository> repository) -> QCoro::Task<void> {
        auto task = repository->suggestGenres();
        const int added = co_await std::move(task);
        // The screen may be gone after the await, and the signal needs it. The write does not, as
        // the coroutine holds its own share of the repository.
        if (!self)
            co_return;
        const AppLocalizations &l10n = currentL10n();
        emit self->message(added > 0 ? l10n.sortingSuggestDone(added) : l10n.sortingSuggestNone());
    }(this, _sorting.repository()));
}

void SortingScreenModel::moveGenre(int from, int to)
{
    if (!_sorting.repository() || !_engine)
        return;
    QStringList ids;
    for (const MainGenre &genre : _engine->classifier().genres())
        ids.append(genre.id);
    // `to` may be at most size - 1, which is the end of the list once the moved genre has been
    // taken out.
    if (from < 0 || from >= ids.size() || to < 0 || to >= ids.size() || from == to)
        return;
    // The genre is taken out before it is inserted, so `to` counts in the shortened list: moving 0
    // to 2 in [a, b, c] leaves [b, c] and gives [b, c, a].
    ids.insert(to, ids.takeAt(from));
    run(_sorting.repository()->reorderGenres(ids));
}

void SortingScreenModel::setCompilationsSeparate(bool separate)
{
    if (_sorting.repository() && separate != compilationsSeparate())
        run(_sorting.repository()->setCompilationMode(separate ? CompilationMode::separate : CompilationMode::inGenre));
}

void SortingScreenModel::setSoundtracksAsCompilations(bool on)
{
    // A value equal to the current one writes nothing. Without a snapshot the getter's default is
    // what counts, so `true` is dropped here, as `false` is in setCompilationsSeparate.
    if (_sorting.repository() && on != soundtracksAsCompilations())
        run(_sorting.repository()->setSoundtracksAsCompilations(on));
}

QString SortingScreenModel::pickerTitle(const QString &group, const QString &medium) const
{
    // Without an engine the group's id stands in for its label.
    const QString groupLabel = group.isEmpty() ? currentL10n().sortingAllGenres()
                                               : (_engine ? _engine->groupLabel(group) : group);
    return groupLabel + QStringLiteral(" · ") + label(sortMediumNamed(medium));
}

void SortingScreenModel::preparePicker(CompartmentPickerModel *picker, const QString &group, const QString &medium) const
{
    if (!picker || !_sorting.snapshot())
        return;
    const SortingSnapshot &snapshot = *_sorting.snapshot();
    const SortMedium m = sortMediumNamed(medium);
    // When the groups' rules differ, the common list is empty and the picker starts with nothing
    // chosen.
    const QStringList current = group.isEmpty() ? _overview.allGroupsRow(snapshot, m).compartmentIds
                                                : ruleIdsOf(snapshot, group, m);
    picker->start(current, snapshot.compartmentSlots);
}

void SortingScreenModel::setRule(const QString &group, const QString &medium, const QStringList &ids)
{
    if (_sorting.repository())
        run(_sorting.repository()->setRule(group, sortMediumNamed(medium), ids));
}

void SortingScreenModel::setRuleForAll(const QString &medium, const QStringList &ids)
{
    if (!_sorting.repository() || !_sorting.snapshot())
        return;
    const SortMedium m = sortMediumNamed(medium);
    const bool same = _overview.allGroupsRow(*_sorting.snapshot(), m).same;
    // The groups go along as a copy, so the rule reaches those shown when the user acted, even if
    // a new snapshot arrives while the question is open.
    run(applyToAll(m, ids, !same, _overview.groups));
}

QCoro::Task<void> SortingScreenModel::applyToAll(SortMedium medium, QStringList ids, bool ask, QStringList groups)
{
    // The guard and the repository are taken before the first await; afterwards `this` may no
    // longer exist and its members could not be read.
    QPointer<SortingScreenModel> self(this);
    std::shared_ptr<SortingRepository> repository = _sorting.repository();
    if (ask) {
        const AppLocalizations &l10n = currentL10n();
        const QString title = l10n.sortingApplyToAllTitle();
        const QString text = l10n.sortingApplyToAllMessage(label(medium));
        const QString confirmLabel = l10n.sortingApply();
        bool confirmed = false;
        // A function set through setConfirm replaces the message dialog, which needs _view to know
        // where to appear.
        if (_confirm) {
            auto question = _confirm(title, text, confirmLabel);
            confirmed = co_await std::move(question);
        } else {
            auto question = Messages::instance()->confirm(_view, title, text, confirmLabel, false);
            confirmed = co_await std::move(question);
        }
        // A screen that closed during the question counts as a refusal, so nothing is written.
        if (!self || !confirmed)
            co_return;
    }
    auto task = repository->setRuleForAll(groups, medium, ids);
    co_await std::move(task);
}

} // namespace quorvale
