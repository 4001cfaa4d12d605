/*
 * Reads and changes a user's Discogs account: identity, wants, collection, rating. Each public
 * method only forwards to a free coroutine that takes the provider by value, so a running call
 * owns its copy and does not depend on the object it was started from. Lists are read page by page
 * until the count in the latest answer is reached. Requests go through the provider's get() and
 * send(), and user names enter paths through _user().
 */
#include "services/metadata/discogs_provider.h"

#include "l10n/l10n_lookup.h"

#include <array>
#include <cmath>

namespace quorvale {
namespace {

const QString service = QStringLiteral("Discogs");
const QByteArray postMethod = QByteArrayLiteral("POST");
const QString identityPath = QStringLiteral("/oauth/identity");
const QString pageKey = QStringLiteral("page");
const QueryItem pageSize{QStringLiteral("per_page"), QString::number(DiscogsProvider::collectionPageSize)};
// With the oldest entries first, a release added while the pages are being read lands at the end
// and does not shift the entries still to come.
const QueryItems collectionOrder{{QStringLiteral("sort"), QStringLiteral("added")},
                                 {QStringLiteral("sort_order"), QStringLiteral("asc")}};

struct Grading {
    Condition condition;
    const char *text;
};
// Two conditions share the text "Mint (M)", so the table works only from condition to text; the
// reverse would be ambiguous.
const std::array<Grading, 9> gradings{{
    {Condition::mint, "Mint (M)"},
    {Condition::sealed, "Mint (M)"},
    {Condition::nearMint, "Near Mint (NM or M-)"},
    {Condition::veryGoodPlus, "Very Good Plus (VG+)"},
    {Condition::veryGood, "Very Good (VG)"},
    {Condition::goodPlus, "Good Plus (G+)"},
    {Condition::good, "Good (G)"},
    {Condition::fair, "Fair (F)"},
    {Condition::poor, "Poor (P)"},
}};

// Built outside the coroutines: braced lists inside them trip this compiler.
QueryItems pageQuery(qint64 page, const QueryItems &rest)
{
    // For page 2 of the collection this gives page, per_page, sort and sort_order, in that order.
    QueryItems query{{pageKey, QString::number(page)}, pageSize};
    return query + rest;
}

// "pagination" → "pages"; a missing or unusable count means one page.
qint64 pageCount(const Json &answer)
{
    const Json *pagination = json::member(answer, "pagination");
    if (!pagination || !pagination->is_object())
        return 1;
    const std::optional<double> pages = json::number(*pagination, "pages");
    return pages ? qint64(*pages) : 1;
}

// The objects of a list member; elements of other types are skipped.
QList<const Json *> objectsIn(const Json &answer, const char *key)
{
    // The pointers reach into `answer`, which must stay alive and unchanged while the list is
    // used.
    QList<const Json *> objects;
    for (const Json &element : json::list(answer, key))
        if (element.is_object())
            objects.append(&element);
    return objects;
}

// Yields the entries one at a time, and asks for the next page only after the consumer has taken
// the last entry of the current one. A failed request therefore surfaces in the middle of the
// iteration, after earlier entries have been delivered.
QCoro::AsyncGenerator<Json> collectionPages(DiscogsProvider client, QString userName)
{
    const QString path = DiscogsProvider::_user(userName) + QStringLiteral("/collection/folders/0/releases");
    qint64 pages = 1;
    for (qint64 page = 1; page <= pages; ++page) {
        auto fetching = client.get(path, pageQuery(page, collectionOrder));
        const Json answer = co_await std::move(fetching);
        for (Json entry : json::list(answer, "releases"))
            co_yield entry;
        // Read again after each answer, so the loop follows a list that grows or shrinks
        // meanwhile. An answer without a count gives 1 and ends the loop, whatever page it was.
        pages = pageCount(answer);
    }
}

QCoro::Task<QSet<qint64>> wantsOf(DiscogsProvider client, QString userName)
{
    const QString path = DiscogsProvider::_user(userName) + QStringLiteral("/wants");
    QSet<qint64> ids;
    qint64 pages = 1;
    for (qint64 page = 1; page <= pages; ++page) {
        auto fetching = client.get(path, pageQuery(page, {}));
        const Json answer = co_await std::move(fetching);
        // Wants without a numeric id are skipped, and the set absorbs an id that turns up on two
        // pages.
        for (const Json *want : objectsIn(answer, "wants"))
            if (const std::optional<double> id = json::number(*want, "id"))
                ids.insert(qint64(std::trunc(*id)));
        pages = pageCount(answer);
    }
    co_return ids;
}

QCoro::Task<QString> identityOf(DiscogsProvider client)
{
    auto asking = client.get(identityPath);
    const Json answer = co_await std::move(asking);
    const std::optional<QString> name = json::textIfText(answer, "username");
    // An empty name is treated like a missing one. The `unauthorized` flag lets callers tell this
    // failure from other metadata errors.
    if (!name || name->isEmpty())
        throw MetadataException(currentL10n().metadataUserUnknown(service), {.unauthorized = true});
    co_return *name;
}

QCoro::Task<QHash<QString, qint64>> fieldsOf(DiscogsProvider client, QString userName)
{
    auto asking = client.get(DiscogsProvider::_user(userName) + QStringLiteral("/collection/fields"));
    const Json answer = co_await std::move(asking);
    QHash<QString, qint64> fields;
    // Maps field names to ids. A field lacking either is left out, and of two fields with the same
    // name the later one wins.
    for (const Json *field : objectsIn(answer, "fields")) {
        const std::optional<QString> name = json::textIfText(*field, "name");
        const std::optional<qint64> id = json::integer(*field, "id");
        if (name && id)
            fields.insert(*name, *id);
    }
    co_return fields;
}

// Adds the release and returns the id of the new copy, the `instanceId` that setCollectionRating()
// takes to address it. An answer without that id counts as a failed addition.
QCoro::Task<qint64> addedInstance(DiscogsProvider client, QString userName, qint64 releaseId)
{
    const QString path = DiscogsProvider::_user(userName) + QStringLiteral("/collection/folders/1/releases/")
        + QString::number(releaseId);
    auto adding = client.send(postMethod, path);
    const Json answer = co_await std::move(adding);
    const std::optional<double> instance = json::number(answer, "instance_id");
    if (!instance)
        throw MetadataException(currentL10n().discogsNotAddedToCollection());
    co_return qint64(*instance);
}

Json ratingBody(int rating)
{
    Json body = Json::object();
    body["rating"] = rating;
    return body;
}

QCoro::Task<void> rated(DiscogsProvider client, QString path, int rating)
{
    auto sending = client.send(postMethod, path, ratingBody(rating));
    co_await std::move(sending);
}

} // namespace

QString DiscogsProvider::_user(const QString &userName)
{
    // An empty name or one of only dots throws here as not found, before a request is sent.
    return QStringLiteral("/users/") + pathSegment(userName, service);
}

QString DiscogsProvider::_instance(const QString &userName, qint64 folderId, qint64 releaseId, qint64 instanceId)
{
    // The arg() calls act on the literal alone, before it is joined to the user part. An encoded
    // name such as "a%2Fb" contains "%2", which arg() would otherwise replace with the release id.
    return _user(userName) + QStringLiteral("/collection/folders/%1/releases/%2/instances/%3")
                                 .arg(folderId)
                                 .arg(releaseId)
                                 .arg(instanceId);
}

std::optional<QString> DiscogsProvider::conditionText(std::optional<Condition> condition)
{
    // An empty condition equals no row and so gives no text, as does a condition the table lacks.
    for (const Grading &grading : gradings)
        if (condition == grading.condition)
            return QString::fromLatin1(grading.text);
    return std::nullopt;
}

QCoro::Task<QString> DiscogsProvider::identity() const
{
    return identityOf(*this);
}

QCoro::Task<QSet<qint64>> DiscogsProvider::wantIds(QString userName) const
{
    return wantsOf(*this, std::move(userName));
}

QCoro::AsyncGenerator<Json> DiscogsProvider::collectionReleases(QString userName) const
{
    return collectionPages(*this, std::move(userName));
}

QCoro::Task<QHash<QString, qint64>> DiscogsProvider::collectionFields(QString userName) const
{
    return fieldsOf(*this, std::move(userName));
}

QCoro::Task<qint64> DiscogsProvider::addToCollection(QString userName, qint64 releaseId) const
{
    return addedInstance(*this, std::move(userName), releaseId);
}

QCoro::Task<void> DiscogsProvider::setCollectionRating(QString userName, qint64 folderId, qint64 releaseId,
                                                        qint64 instanceId, int rating) const
{
    // The path is built before the coroutine starts, so an unusable user name throws from this
    // call itself and not from the returned task.
    return rated(*this, _instance(userName, folderId, releaseId, instanceId), rating);
}

} // namespace quorvale
