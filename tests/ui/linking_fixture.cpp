/*
 * Feeds scripted identification answers and stubbed release lookups to a started application. The
 * replacement service keeps no script of its own: identify() writes its query into the fixture,
 * waits if a delay is set, then builds candidates from what answer() last stored. Release lookups
 * take a separate path, over HTTP to the stub, where they are counted and then answered from what
 * release() registered.
 */
#include "linking_fixture.h"
#include "market_fixture.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "app/providers/scan_providers.h"
#include "app/startup/app_startup.h"
#include "services/metadata/discogs_provider.h"
#include "services/scan/identification_service.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

using namespace quorvale;

// Identification as the test scripts it: the evidence is noted, the answer given as it stands.
class ScriptedIdentification : public IdentificationService {
public:
    explicit ScriptedIdentification(LinkingFixture *fixture) : IdentificationService({}), _fixture(fixture) {}

    QCoro::Task<IdentificationResult> identify(ScanEvidence evidence) const override
    {
        // A local copy in the coroutine frame, so nothing after the wait touches this object; it
        // turns null if the fixture is destroyed meanwhile.
        QPointer<LinkingFixture> fixture = _fixture;
        if (!fixture)
            co_return IdentificationResult{};
        // Noted before any wait, so a test sees the query while its answer is still pending. Title
        // lines "A" and "B" are stored as "A / B".
        fixture->queries.append(evidence.ocr.titleLines.join(QStringLiteral(" / ")));
        fixture->numbers = evidence.ocr.catalogNumbers;
        emit fixture->changed();
        // Fixed for this call here, while candidates and errors are read after the wait: calling
        // answer() in between changes the result but not the delay.
        const int delay = fixture->_delayMs;
        if (delay > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        IdentificationResult result;
        result.complete = true;
        if (!fixture)
            co_return result;
        for (const QVariant &entry : fixture->_candidates) {
            const QVariantMap map = entry.toMap();
            IdentifiedCandidate found;
            found.candidate.source = MetadataSource::discogs;
            found.candidate.id = map.value(QStringLiteral("id")).toString();
            found.candidate.title = map.value(QStringLiteral("title")).toString();
            found.candidate.artist = map.value(QStringLiteral("artist")).toString();
            // A missing key leaves the candidate's default in place rather than an empty label or
            // year 0.
            if (map.contains(QStringLiteral("label")))
                found.candidate.label = map.value(QStringLiteral("label")).toString();
            if (map.contains(QStringLiteral("year")))
                found.candidate.year = map.value(QStringLiteral("year")).toInt();
            found.score = map.value(QStringLiteral("score"), 0.9).toDouble();
            result.candidates.append(found);
        }
        result.errors = fixture->_errors;
        // Errors alone leave this false; errors next to one candidate still make it true.
        result.anyProviderAnswered = !result.candidates.isEmpty();
        co_return result;
    }

private:
    QPointer<LinkingFixture> _fixture;
};

LinkingFixture::LinkingFixture()
{
    _stub.setHandler([this](const test::StubRequest &request) -> std::optional<test::StubResponse> {
        if (request.path.startsWith("/releases/")) {
            ++releaseRequests;
            emit changed();
        }
        // Counting only: no answer is given here, which leaves the reply to the defaults set in
        // release().
        return std::nullopt;
    });
}

void LinkingFixture::install(AppStartup *app, bool releases)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    providers->overrideWith(identificationServiceProvider,
                            std::shared_ptr<IdentificationService>(std::make_shared<ScriptedIdentification>(this)));
    if (releases)
        useStubDiscogs(*providers, _stub.origin());
}

void LinkingFixture::answer(const QVariantList &candidates, const QStringList &errors, int delayMs)
{
    _candidates = candidates;
    _errors = errors;
    _delayMs = delayMs;
}

void LinkingFixture::release(const QString &id, const QString &json)
{
    const QByteArray body = json.isEmpty() ? test::fixture(QStringLiteral("http/discogs/release.json")) : json.toUtf8();
    _stub.setDefault("GET", "/releases/" + id.toUtf8(), test::StubResponse::json(body));
}

void LinkingFixture::clear()
{
    queries.clear();
    numbers.clear();
    releaseRequests = 0;
    _candidates.clear();
    _errors.clear();
    _delayMs = 0;
    emit changed();
}
