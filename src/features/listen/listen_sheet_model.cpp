/*
 * Drives the listen sheet: search links, an online section and a music library section for one
 * query. begin() fills the links, subscribes to provider changes and starts both reads; the
 * library is searched only once its access state reads as authorized. Each read is a coroutine
 * that ends in settle(), the one place where a section's state, error and album change. Reads may
 * overlap, so each carries a generation number and drops its result when a newer read has started.
 */
#include "features/listen/listen_sheet_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/listen_providers.h"
#include "app/providers/providers.h"
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/log_categories.h"
#include "features/listen/listen_album_model.h"
#include "l10n/l10n_lookup.h"
#include "services/listen/library_matcher.h"
#include "services/listen/listen_matching.h"
#include "services/listen/music_library.h"

#include <QtDebug>

namespace quorvale {
namespace {

const QString loadingState = QStringLiteral("loading");
const QString failedState = QStringLiteral("failed");
const QString noneState = QStringLiteral("none");
const QString foundState = QStringLiteral("found");

} // namespace

ListenSheetModel::ListenSheetModel(QObject *parent)
    : ListenViewModel(parent), _links(new RecordListModel({"label", "uri", "video"}, "label", this))
{
}

ListenSheetModel::~ListenSheetModel()
{
    // The results are the sheet's alone: the next opening searches again (the preview service
    // still answers from its cache).
    if (Providers *container = providers()) {
        container->invalidate(libraryListenProvider(_query).name);
        container->invalidate(onlineListenProvider(_query).name);
    }
}

void ListenSheetModel::setQuery(const ListenQueryValue &query)
{
    // Only the first query is taken. The provider names come from it, and a later change would
    // leave the destructor invalidating other providers than those read.
    if (_queryGiven)
        return;
    _queryGiven = true;
    _query = query.query();
    emit queryChanged();
}

QString ListenSheetModel::access() const
{
    return _access ? music_library_records::accessName(*_access) : QString();
}

bool ListenSheetModel::libraryShown() const
{
    // False as well while the access state is unknown, either before the first read ends or after
    // a failed one.
    return _access && *_access != MusicLibraryAccess::unsupported;
}

void ListenSheetModel::begin()
{
    const QString country = *providers()->read(storeCountryProvider);
    QList<QVariantMap> links;
    for (const ListenLink &link : searchLinks(_query, country))
        links.append(QVariantMap{{QStringLiteral("label"), link.label},
                                 {QStringLiteral("uri"), link.uri},
                                 {QStringLiteral("video"), link.label.startsWith(QLatin1String("YouTube"))}});
    _links->setRows(std::move(links));
    // Queued: a provider announces its change while the container is still dropping what watched
    // it; reading it again in that moment would watch a value about to go.
    connect(providers(), &Providers::providerChanged, this, &ListenSheetModel::providerChanged, Qt::QueuedConnection);
    readAccess();
    readSection(_online, false);
}

void ListenSheetModel::providerChanged(const QString &name)
{
    // Changes of the library search count only under authorized access; when access is granted,
    // readAccess() starts that search itself.
    if (name == musicLibraryAccessProvider.name)
        readAccess();
    else if (name == libraryListenProvider(_query).name && _access == MusicLibraryAccess::authorized)
        readSection(_library, true);
    else if (name == onlineListenProvider(_query).name)
        readSection(_online, false);
}

QCoro::Task<void> ListenSheetModel::readAccess()
{
    QPointer<ListenSheetModel> self(this);
    // Numbers this read: if a second call raises the counter from 1 to 2 while the first is
    // suspended, the first resumes holding 1 and gives up.
    const int generation = ++_accessGeneration;
    if (!providers())
        co_return;
    std::optional<MusicLibraryAccess> access;
    try {
        const QFuture<MusicLibraryAccess> reading = *providers()->read(musicLibraryAccessProvider);
        access = co_await reading;
    } catch (const std::exception &failure) {
        // Without a value the library section stays away.
        logCaught(lcListening, QStringLiteral("Reading the music library's access state"), failure);
    }
    // The model may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || generation != _accessGeneration)
        co_return;
    // Stays empty after a failure, which hides the library section and clears it through the other
    // branch below.
    _access = access;
    if (access == MusicLibraryAccess::authorized)
        readSection(_library, true);
    else
        settle(_library, {}, {}, std::nullopt, {});
    emit changed();
}

// The section is a member of this model, so after the wait the reference is valid only while self
// is. Online and library sections count their generations separately and do not cancel each other.
QCoro::Task<void> ListenSheetModel::readSection(Section &section, bool library)
{
    QPointer<ListenSheetModel> self(this);
    const int generation = ++section.generation;
    if (!providers())
        co_return;
    // Shows loading and removes the previous album before the new search is awaited.
    settle(section, loadingState, {}, std::nullopt, {});
    const AppLocalizations &l10n = currentL10n();
    try {
        const QFuture<std::optional<ListenAlbum>> reading =
            *providers()->read(library ? libraryListenProvider(_query) : onlineListenProvider(_query));
        const std::optional<ListenAlbum> album = co_await reading;
        if (!self || generation != section.generation)
            co_return;
        QString caption;
        if (album && library)
            caption = l10n.listenTracksInLibrary(album->tracks.size());
        else if (album)
            caption = album->exact ? l10n.listenExactMatch() : l10n.listenClosestMatch();
        // A search that ends without an album is a result of its own, "none", and not a failure.
        settle(section, album ? foundState : noneState, {}, album, caption);
    } catch (const std::exception &failure) {
        // An outdated read must not report its failure either, or it would overwrite the newer
        // read's state.
        if (!self || generation != section.generation)
            co_return;
        const QString text = failureText(failure);
        settle(section, failedState, library ? l10n.listenLibraryReadFailed(text) : l10n.listenOnlineSearchFailed(text),
               std::nullopt, {});
    }
}

// Replaces all parts of the section together, so an error or album from an earlier state cannot
// linger beside the new one.
void ListenSheetModel::settle(Section &section, QString state, QString error, std::optional<ListenAlbum> album,
                              QString caption)
{
    section.state = std::move(state);
    section.error = std::move(error);
    // Deleted later rather than at once, because views may still be bound to the old model until
    // changed() makes them read the new one.
    if (section.album)
        section.album->deleteLater();
    section.album = album ? new ListenAlbumModel(std::move(*album), std::move(caption), player(), this) : nullptr;
    emit changed();
}

void ListenSheetModel::allow()
{
    if (begun())
        requestAccess();
}

QCoro::Task<void> ListenSheetModel::requestAccess()
{
    // After the wait only the container is used, not this model, so the new access state is still
    // passed on when the sheet closes while the question is open.
    QPointer<Providers> container = providers();
    if (!container)
        co_return;
    try {
        auto asking = container->read(musicLibraryProvider)->requestAccess();
        co_await std::move(asking);
    } catch (const std::exception &failure) {
        // A failed request is logged and the access state is read again all the same.
        logCaught(lcListening, QStringLiteral("Asking for the music library"), failure);
    }
    if (!container)
        co_return;
    // The matcher is invalidated before the access state, so the reads which that change sets off
    // come after it.
    container->read(libraryMatcherProvider)->invalidate();
    // Everything that read the state reads it anew, this sheet included.
    container->invalidate(musicLibraryAccessProvider.name);
}

} // namespace quorvale
