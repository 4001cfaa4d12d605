/*
 * Runs one upload as a chain of awaited steps: the Discogs collection, then the wantlist, then the
 * MusicBrainz collection. The steps write into one report, whose cancel flag keeps later work from
 * starting. They read the local rows first, then the online state, and send what is missing or
 * different. A provider's failure on a single copy or wish is noted and the run goes on, while
 * refusals of the whole account leave as exceptions. Cancellation is tested between steps and
 * items, so an item already under way is finished.
 */
#include "services/upload/upload_service.h"

#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/musicbrainz_account.h"
#include "services/upload/upload_reads.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <map>

namespace quorvale {

namespace {

const QByteArray postMethod = QByteArrayLiteral("POST");
const QByteArray putMethod = QByteArrayLiteral("PUT");
const QString copiesTable = QStringLiteral("copies");
const QString extraColumn = QStringLiteral("extra");

// Refusals that concern the whole account rather than one release end a run.
bool endsTheRun(const MetadataException &error)
{
    return error.unauthorized() || error.rateLimited() || error.offline();
}

QueryItems valueQuery(const QString &value)
{
    return {{QStringLiteral("value"), value}};
}

ColumnValues extraValues(const QString &extra)
{
    return {{extraColumn, extra}};
}

// The custom fields a copy fills, in the order they are sent: field id and text.
QList<std::pair<qint64, QString>> wantedFields(const LocalCopy &copy, const QHash<QString, qint64> &fields)
{
    const std::pair<const char *, std::optional<QString>> wanted[] = {
        {"Media Condition", DiscogsProvider::conditionText(copy.media)},
        {"Sleeve Condition", DiscogsProvider::conditionText(copy.sleeve)},
        {"Notes", copy.notes && !copy.notes->isEmpty() ? copy.notes : std::nullopt},
    };
    QList<std::pair<qint64, QString>> values;
    for (const auto &[name, value] : wanted) {
        const auto field = fields.constFind(QString::fromLatin1(name));
        // A value is sent only if the account has a field of exactly this name. Absent values
        // yield no entry, so notes cleared locally leave the online text as it stands.
        if (field != fields.cend() && value)
            values.append({*field, *value});
    }
    return values;
}

} // namespace

// The state of one run: the report so far and the parts of the service it uses.
class UploadRun {
public:
    // The run owns its copy of the service, whose shared pointers keep the database, writer and
    // accounts alive until it ends.
    UploadRun(UploadService service, UploadService::CancelTest cancelled, UploadService::ProgressCallback progress)
        : _service(std::move(service)), _cancelled(std::move(cancelled)), _progress(std::move(progress))
    {
    }

    QCoro::Task<UploadReport> run();

private:
    // Once the test answered yes, every later check does too.
    bool stop()
    {
        // An empty test function means the run can't be cancelled, and after a yes the test isn't
        // called again.
        if (!_report.cancelled && _cancelled && _cancelled())
            _report.cancelled = true;
        return _report.cancelled;
    }
    void report(QString label, int done, int total)
    {
        if (_progress)
            _progress(UploadProgress{std::move(label), done, total});
    }

    QCoro::Task<void> discogsCollection(QString user);
    QCoro::Task<void> uploadRelease(QString user, qint64 releaseId, QList<const LocalCopy *> copies,
                                    QList<RemoteInstance> remote, int total);
    QCoro::Task<bool> updateInstance(QString user, qint64 releaseId, const LocalCopy &copy, RemoteInstance instance);
    QCoro::Task<void> discogsWants(QString user);
    QCoro::Task<void> musicBrainzCollection();

    UploadService _service;
    UploadService::CancelTest _cancelled;
    UploadService::ProgressCallback _progress;
    UploadReport _report;
    // Field ids by field name, filled by discogsCollection before the first uploadRelease, since
    // updateInstance depends on them.
    QHash<QString, qint64> _fields;
    // Copies handled so far across all releases, failed ones included.
    int _done = 0;
};

QCoro::Task<UploadReport> UploadRun::run()
{
    const UploadTargets &targets = _service._targets;
    if ((targets.discogsCollection || targets.discogsWants) && _service.discogsReady()) {
        // The user name is asked for once and serves both Discogs steps. If this fails, the
        // exception also keeps the MusicBrainz step from running.
        auto asking = _service._discogs->identity();
        const QString user = co_await std::move(asking);
        if (targets.discogsCollection && !stop()) {
            auto step = discogsCollection(user);
            co_await std::move(step);
        }
        if (targets.discogsWants && !stop()) {
            auto step = discogsWants(user);
            co_await std::move(step);
        }
    }
    // Independent of Discogs: this step also runs when no Discogs target is set or the provider
    // isn't ready.
    if (_service.musicBrainzReady() && !stop()) {
        auto step = musicBrainzCollection();
        co_await std::move(step);
    }
    co_return _report;
}

QCoro::Task<void> UploadRun::discogsCollection(QString user)
{
    auto reading = upload_reads::copies(*_service._database);
    const QList<LocalCopy> copies = co_await std::move(reading);
    if (copies.isEmpty())
        co_return;
    // The total counts copies, not releases, to match the counter that advances once per copy.
    const int total = int(copies.size());
    report(currentL10n().uploadServiceReadingDiscogsCollection(), 0, total);
    auto asking = _service._discogs->collectionFields(user);
    _fields = co_await std::move(asking);

    // The whole listing first: nothing changes online before it is read.
    QHash<qint64, QList<RemoteInstance>> remote;
    QCoro::AsyncGenerator<Json> listing = _service._discogs->collectionReleases(user);
    auto next = listing.begin();
    auto it = co_await std::move(next);
    while (it != listing.end()) {
        if (auto instance = RemoteInstance::fromEntry(*it))
            remote[instance->first].append(std::move(instance->second));
        // Advancing is itself asynchronous: it must be awaited before the iterator is compared or
        // read again.
        auto advancing = ++it;
        co_await std::move(advancing);
    }

    // Releases in the order of their first copy, copies in query order.
    QList<qint64> order;
    // The groups point into `copies`, which is const and lives in this coroutine's frame until
    // every release is done.
    QHash<qint64, QList<const LocalCopy *>> byRelease;
    for (const LocalCopy &copy : copies) {
        auto &group = byRelease[copy.releaseId];
        if (group.isEmpty())
            order.append(copy.releaseId);
        group.append(&copy);
    }
    for (const qint64 releaseId : std::as_const(order)) {
        if (stop())
            co_return;
        auto uploading = uploadRelease(user, releaseId, byRelease.value(releaseId), remote.value(releaseId), total);
        co_await std::move(uploading);
        // uploadRelease returns normally when cancelled, so the flag in the report is what tells
        // this loop to end.
        if (_report.cancelled)
            co_return;
    }
}

// Pairs copies with online instances: existing links hold, unlinked copies take the unclaimed
// instances in listing order, and the rest get new ones. With copies A (linked to 11), B and C and
// instances 11 and 12 online, A keeps 11, B is linked to 12 and C is added, so discogsLinked and
// discogsAdded each grow by one.
QCoro::Task<void> UploadRun::uploadRelease(QString user, qint64 releaseId, QList<const LocalCopy *> copies,
                                           QList<RemoteInstance> remote, int total)
{
    QHash<qint64, RemoteInstance> byId;
    for (const RemoteInstance &instance : std::as_const(remote))
        byId.insert(instance.instanceId, instance);
    // Links of all copies are collected before any instance is given away; otherwise an unlinked
    // copy could take the instance that a later copy is linked to.
    QSet<qint64> claimed;
    for (const LocalCopy *copy : std::as_const(copies))
        if (const auto linked = copy->linkedInstance(); linked && byId.contains(*linked))
            claimed.insert(*linked);
    std::deque<qint64> free;
    // Guards against an instance listed twice, which would otherwise be handed to two copies.
    QSet<qint64> queued;
    for (const RemoteInstance &instance : std::as_const(remote))
        if (!claimed.contains(instance.instanceId) && !queued.contains(instance.instanceId)) {
            queued.insert(instance.instanceId);
            free.push_back(instance.instanceId);
        }

    const DiscogsProvider &discogs = *_service._discogs;
    for (const LocalCopy *copy : std::as_const(copies)) {
        if (stop())
            co_return;
        try {
            const std::optional<qint64> linked = copy->linkedInstance();
            RemoteInstance instance;
            // A link to an instance that is not in this release's listing counts as no link, and
            // the copy is paired anew.
            if (linked && byId.contains(*linked)) {
                instance = byId.value(*linked);
            } else {
                if (free.empty()) {
                    auto adding = discogs.addToCollection(user, releaseId);
                    // A new instance keeps the defaults of folder 1, rating 0 and no fields, so
                    // the update below sends every wanted value.
                    instance.instanceId = co_await std::move(adding);
                    ++_report.discogsAdded;
                } else {
                    instance = byId.value(free.front());
                    free.pop_front();
                    ++_report.discogsLinked;
                }
                // The link is stored before fields and rating are sent. If one of those fails, the
                // next run finds the copy linked instead of adding a second instance.
                auto linking = _service._writer->writeFields(copiesTable, copy->id,
                                                             extraValues(copy->extraLinkedTo(instance.instanceId)));
                co_await std::move(linking);
            }
            auto updating = updateInstance(user, releaseId, *copy, instance);
            if (co_await std::move(updating))
                ++_report.discogsUpdated;
        } catch (const MetadataException &error) {
            if (endsTheRun(error))
                throw;
            // Only this copy is given up; the loop goes on with the next one, and progress still
            // advances.
            _report.errors.append(QStringLiteral("Discogs ") + QString::number(releaseId) + QStringLiteral(": ")
                                  + error.message());
        }
        report(currentL10n().uploadServiceDiscogsCollection(), ++_done, total);
    }
}

// Compares the copy with what the listing showed and sends the differences one request at a time.
// The answer is true if at least one was sent, so an instance with three changed fields counts as
// one update. A failure midway leaves the earlier requests in effect and the instance uncounted.
QCoro::Task<bool> UploadRun::updateInstance(QString user, qint64 releaseId, const LocalCopy &copy,
                                            RemoteInstance instance)
{
    const DiscogsProvider &discogs = *_service._discogs;
    bool sent = false;
    for (const auto &[field, value] : wantedFields(copy, _fields)) {
        const auto current = instance.fields.constFind(field);
        if (current != instance.fields.cend() && *current == value)
            continue;
        const QString path = DiscogsProvider::_instance(user, instance.folderId, releaseId, instance.instanceId)
            + QStringLiteral("/fields/") + QString::number(field);
        auto sending = discogs.send(postMethod, path, std::nullopt, valueQuery(value));
        co_await std::move(sending);
        sent = true;
    }
    // Only ratings from 1 to 5 are sent, so a local 0 or none leaves the online rating alone. A
    // local 4 against an online 4 sends nothing; against 0 it sends 4.
    if (copy.rating && *copy.rating >= 1 && *copy.rating <= 5 && *copy.rating != instance.rating) {
        auto rating = discogs.setCollectionRating(user, instance.folderId, releaseId, instance.instanceId,
                                                  int(*copy.rating));
        co_await std::move(rating);
        sent = true;
    }
    co_return sent;
}

QCoro::Task<void> UploadRun::discogsWants(QString user)
{
    auto reading = upload_reads::wishlistReleaseIds(*_service._database);
    const QList<qint64> wished = co_await std::move(reading);
    if (wished.isEmpty())
        co_return;
    const AppLocalizations &l10n = currentL10n();
    report(l10n.uploadServiceReadingDiscogsWantlist(), 0, 0);
    auto asking = _service._discogs->wantIds(user);
    const QSet<qint64> wanted = co_await std::move(asking);
    QList<qint64> missing;
    for (const qint64 id : wished)
        if (!wanted.contains(id))
            missing.append(id);

    // Counting from 1 lets the position serve as the progress value too: with three missing wishes
    // the events read 1, 2 and 3 of 3, failed ones included.
    for (int position = 1; position <= missing.size(); ++position) {
        if (stop())
            co_return;
        const qint64 id = missing.at(position - 1);
        try {
            const QString path = DiscogsProvider::_user(user) + QStringLiteral("/wants/") + QString::number(id);
            auto adding = _service._discogs->send(putMethod, path);
            co_await std::move(adding);
            ++_report.wantsAdded;
        } catch (const MetadataException &error) {
            if (endsTheRun(error))
                throw;
            _report.errors.append(currentL10n().uploadServiceWantlistError(QString::number(id), error.message()));
        }
        report(currentL10n().uploadServiceDiscogsWantlist(), position, int(missing.size()));
    }
}

QCoro::Task<void> UploadRun::musicBrainzCollection()
{
    auto reading = upload_reads::ownedMbids(*_service._database);
    const QStringList owned = co_await std::move(reading);
    if (owned.isEmpty())
        co_return;
    report(currentL10n().uploadServiceReadingMusicBrainzCollection(), 0, 0);
    // Reading the optional relies on run() having checked musicBrainzReady(), which requires a
    // chosen collection.
    const QString collection = *_service._targets.musicBrainzCollectionId;
    auto asking = _service._musicBrainz->collectionReleaseIds(collection);
    const QSet<QString> listed = co_await std::move(asking);
    QStringList missing;
    for (const QString &id : owned)
        if (!listed.contains(id))
            missing.append(id);
    // With nothing missing the step ends here, without an add request.
    if (missing.isEmpty())
        co_return;
    const int count = int(missing.size());
    report(currentL10n().uploadServiceMusicBrainzCollection(), 0, count);
    auto adding = _service._musicBrainz->addToCollection(collection, missing, _service._client);
    co_await std::move(adding);
    // Counted only once the whole batch has returned. An error is not caught in this step, so it
    // ends the run.
    _report.musicBrainzAdded += count;
    report(currentL10n().uploadServiceMusicBrainzCollection(), count, count);
}

UploadService::UploadService(std::shared_ptr<AppDatabase> database, std::shared_ptr<SyncWriter> writer,
                             UploadTargets targets, std::shared_ptr<const DiscogsProvider> discogs,
                             std::shared_ptr<MusicBrainzAccount> musicBrainz, QString client)
    : _database(std::move(database)),
      _writer(std::move(writer)),
      _targets(std::move(targets)),
      _discogs(std::move(discogs)),
      _musicBrainz(std::move(musicBrainz)),
      _client(std::move(client))
{
}

namespace {
// The service arrives by value, so it and the UploadRun live in this coroutine's frame across
// every suspension.
QCoro::Task<UploadReport> runWith(UploadService service, UploadService::CancelTest cancelled,
                                  UploadService::ProgressCallback progress)
{
    UploadRun run(std::move(service), std::move(cancelled), std::move(progress));
    auto running = run.run();
    co_return co_await std::move(running);
}
} // namespace

QCoro::Task<UploadReport> UploadService::run(CancelTest cancelled, ProgressCallback progress) const
{
    // Not a coroutine itself: it copies the service at once, so the caller may drop the original
    // while the task is pending.
    return runWith(*this, std::move(cancelled), std::move(progress));
}

bool UploadService::discogsReady() const
{
    return _discogs && _discogs->isConfigured();
}

bool UploadService::musicBrainzReady() const
{
    return _musicBrainz && _musicBrainz->isLoggedIn() && _targets.musicBrainzCollectionId;
}

// Repeats the conditions under which run() starts a step, so the two must change together. It
// reads no rows, so a run may still find nothing to send.
bool UploadService::available() const
{
    return ((_targets.discogsCollection || _targets.discogsWants) && discogsReady()) || musicBrainzReady();
}

} // namespace quorvale
