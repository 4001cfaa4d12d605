/*
 * Gives the catalogue tests a fixture that builds clients aimed at a local stub, and helpers that
 * turn tasks, exceptions and requests into values that are easy to compare. The clients share one
 * network manager, and their waits go through a test clock, from which a test can read the pauses.
 * A test sets the stub's answers, awaits a call and then inspects what the stub received.
 */
#pragma once

#include "l10n/l10n_lookup.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/metadata_exception.h"
#include "services/metadata/musicbrainz_provider.h"

#include "support/await.h"
#include "support/http/catalog_stub.h"
#include "support/http/test_clock.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>

namespace quorvale::test {

inline const QString userAgent = QStringLiteral("Quorvale/1.1.2 ( collector@example.org )");
inline const QString token = QStringLiteral("s3cret-token");

// The catalogue clients against the local stub, with a test clock behind their limiters and
// pauses, in English.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }

    std::shared_ptr<RateLimiter> limiter(Milliseconds interval) const
    {
        return std::make_shared<RateLimiter>(interval, clock.clock(), clock.wait());
    }

    DiscogsProvider discogs(std::optional<QString> withToken = token, std::shared_ptr<RateLimiter> shared = {},
                            Milliseconds attemptTimeout = Milliseconds(20000))
    {
        // Clients built without a limiter of their own share the fixture's, so the spacing between
        // requests carries over from one client to the next.
        return DiscogsProvider(http, shared ? shared : discogsLimiter, withToken, userAgent,
                               {stub.origin(), QUrl(QStringLiteral("https://site.example"))},
                               {clock.wait(), attemptTimeout});
    }

    MusicBrainzProvider musicBrainz(QUrl origin = {}, Milliseconds attemptTimeout = Milliseconds(20000))
    {
        return MusicBrainzProvider(http, musicBrainzLimiter, userAgent,
                                   {origin.isEmpty() ? stub.origin() : origin, QUrl(QStringLiteral("https://art.example"))},
                                   {clock.wait(), attemptTimeout});
    }

    CatalogStub stub;
    // Must stay above the two limiters: their initialisers call limiter(), which reads the clock,
    // and members are initialised in declaration order.
    TestClock clock;
    std::shared_ptr<QNetworkAccessManager> http = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<RateLimiter> discogsLimiter = limiter(DiscogsProvider::interval);
    std::shared_ptr<RateLimiter> musicBrainzLimiter = limiter(MusicBrainzProvider::interval);
};

// The exception a task ends with; fails the test when it ends otherwise.
template<typename T>
MetadataException metadataFailure(QCoro::Task<T> &&task)
{
    // Other exception types pass through to GoogleTest, which by default reports them as a failure
    // too.
    try {
        await(std::move(task));
    } catch (const MetadataException &error) {
        return error;
    }
    // ADD_FAILURE records the failure and goes on. The fatal macros return without a value, so
    // they cannot be used in a function that returns one.
    ADD_FAILURE() << "expected a MetadataException";
    return MetadataException(QString());
}

// Flags as text, for readable comparisons: "unauthorized", "rateLimited", "offline" or "".
inline std::string flagsOf(const MetadataException &error)
{
    // The first flag set wins, so an error that is both rate-limited and offline reads
    // "rateLimited".
    if (error.unauthorized())
        return "unauthorized";
    if (error.rateLimited())
        return "rateLimited";
    if (error.offline())
        return "offline";
    return "";
}

// The decoded query pairs of a request, "key=value" in order.
inline QStringList pairs(const StubRequest &request)
{
    QStringList list;
    for (const auto &[key, value] : request.query)
        list.append(key + u'=' + value);
    return list;
}

} // namespace quorvale::test
