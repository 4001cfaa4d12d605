/*
 * Walks a Discogs collection item by item and stores each new one as a copy. run first loads the
 * instance ids already kept, then for each item builds a release object and a draft and passes
 * both to add, which writes them in a transaction of its own. The set of known ids grows as items
 * succeed, so it guards against repeats within a run as well as across runs.
 */
#include "services/import_export/discogs_import.h"

#include "data/repositories/catalogue_additions.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_writer.h"
#include "domain/copy_draft.h"
#include "services/import_export/csv_import.h"
#include "services/metadata/discogs_provider.h"

namespace quorvale {
namespace {

// A copy whose "extra" is no JSON (written elsewhere) simply keeps no instance id, instead of
// failing every import.
const QString knownSql = QStringLiteral(
    "SELECT json_extract(extra, '$.discogsInstanceId') AS iid FROM copies "
    "WHERE deleted = 0 AND extra IS NOT NULL AND json_valid(extra)");

QString notesOf(const Json &item)
{
    // Values without text are left out, so "VG", "" and "Gift" give two lines with no gap between
    // them.
    QStringList notes;
    for (const Json &note : json::list(item, "notes")) {
        const Json *value = json::member(note, "value");
        const QString text = value ? json::textForm(*value) : QString();
        if (!text.isEmpty())
            notes.append(text);
    }
    return notes.join(QLatin1Char('\n'));
}

QString releaseIdOf(const Json &item)
{
    // Looks in the same order as releaseObject, so an error line names the id the release was
    // built with; with no id in either place the result is empty.
    const Json *id = json::member(item, "id");
    if (!id) {
        if (const Json *information = json::member(item, "basic_information"))
            id = json::member(*information, "id");
    }
    return id ? json::textForm(*id) : QString();
}

} // namespace

DiscogsImport::DiscogsImport(SyncWriter &writer) : _writer(writer) {}

Json DiscogsImport::releaseObject(const Json &item)
{
    const Json *information = json::member(item, "basic_information");
    const Json empty = Json::object();
    // An item without basic_information is read as an empty object, so the lookups below find
    // nothing and the release holds at most an id.
    const Json &basic = information ? json::object(*information, "a Discogs collection item") : empty;
    Json release = Json::object();
    if (const Json *id = json::member(item, "id"))
        release["id"] = *id;
    else if (const Json *inner = json::member(basic, "id"))
        release["id"] = *inner;
    for (const char *key : {"title", "year", "artists", "labels", "formats", "genres", "styles", "master_id"}) {
        if (const Json *value = json::member(basic, key))
            release[key] = *value;
    }
    const std::optional<QString> cover = json::textIfText(basic, "cover_image");
    // The thumbnail is used only along with a cover, as the smaller form of that one image;
    // without a cover the release has no "images" at all.
    if (cover && !cover->isEmpty()) {
        Json image = Json::object();
        image["type"] = "primary";
        image["uri"] = cover->toStdString();
        if (const Json *thumb = json::member(basic, "thumb"))
            image["uri150"] = *thumb;
        release["images"] = Json::array({image});
    }
    return release;
}

CopyDraft DiscogsImport::draftOf(const Json &item)
{
    CopyDraft draft;
    draft.currency = QStringLiteral("EUR");
    const std::optional<qint64> rating = json::integer(item, "rating");
    // Discogs gives 0 for an item that is not rated, so 0 leaves the draft's rating as it is.
    if (rating && *rating != 0)
        draft.rating = int(*rating);
    const QString notes = notesOf(item);
    if (!notes.isEmpty())
        draft.notes = notes;
    draft.dateAdded = CsvImport::isoTime(json::textIfText(item, "date_added"));
    return draft;
}

QCoro::Task<QSet<qint64>> DiscogsImport::knownInstances()
{
    const SqlRows rows = co_await _writer.database().select(knownSql);
    QSet<qint64> known;
    for (const SqlRow &row : rows) {
        const QVariant value = row.at(0);
        // A copy whose "extra" lacks the key yields NULL, which toLongLong would turn into 0 and
        // so mark instance 0 as known.
        if (value.typeId() == QMetaType::LongLong)
            known.insert(value.toLongLong());
    }
    co_return known;
}

QCoro::Task<void> DiscogsImport::add(MetadataRelease release, CopyDraft draft, std::optional<qint64> instance)
{
    std::shared_ptr<CompartmentPositions> positions = CompartmentPositions::of(_writer);
    // The lambda refers to this coroutine's own parameters and to `positions`; they stay alive
    // because the coroutine waits for the transaction before it returns.
    auto adding = _writer.run([&](SyncTransaction &t) {
        const AddedCopy added = CatalogueAdditions(t, *positions).addToCollection(release, draft);
        // The id is written in the same transaction as the copy. Were it written later, a failure
        // in between would leave a copy without its id, and the next run would add the item again.
        if (instance) {
            Json extra = Json::object();
            extra["discogsInstanceId"] = *instance;
            t.writeFields(QStringLiteral("copies"), added.copyId,
                          {{QStringLiteral("extra"), QString::fromStdString(extra.dump())}});
        }
    });
    co_await std::move(adding);
}

QCoro::Task<ImportReport> DiscogsImport::run(std::shared_ptr<DiscogsProvider> discogs, QString userName,
                                            Progress progress)
{
    ImportReport report;
    QSet<qint64> known = co_await knownInstances();
    QCoro::AsyncGenerator<Json> items = discogs->collectionReleases(userName);
    // Fetching the listing stays outside the try block, so its failure leaves run as an exception;
    // copies added before that remain, each having its own transaction.
    for (auto it = co_await items.begin(); it != items.end(); co_await ++it) {
        const Json item = *it;
        const std::optional<qint64> instance = json::integer(item, "instance_id");
        // An item without an instance id cannot be recognised and is therefore added on every run.
        if (instance && known.contains(*instance)) {
            ++report.skipped;
            continue;
        }
        try {
            const MetadataRelease release = DiscogsProvider::releaseFromJson(releaseObject(item));
            auto adding = add(release, draftOf(item), instance);
            co_await std::move(adding);
            // The id is recorded only after add has succeeded, so an item that failed is tried
            // again if the listing repeats it.
            if (instance)
                known.insert(*instance);
            ++report.imported;
            if (progress)
                progress(report.imported);
        } catch (const std::exception &error) {
            report.errors.append(releaseIdOf(item) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    co_return report;
}

} // namespace quorvale
