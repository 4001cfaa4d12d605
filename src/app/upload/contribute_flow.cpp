/*
 * Runs one contribution as a coroutine: fetch the seed for an edition, open the web flow with it,
 * take the MBID from the address the flow ends on and store the link. A stage that yields nothing
 * ends it with false before anything is linked. The providers are held by a guarded pointer, the
 * service by shared ownership.
 */
#include "app/upload/contribute_flow.h"

#include "app/providers/catalog_providers.h"
#include "app/upload/upload_providers.h"
#include "app/webflow/web_view_flow.h"
#include "l10n/l10n_lookup.h"
#include "services/contribution/contribution_service.h"

namespace quorvale {

QCoro::Task<bool> contributeToMusicBrainz(QPointer<Providers> providers, QString editionId)
{
    if (!providers)
        co_return false;
    const std::shared_ptr<const ContributionService> service = providers->read(contributionServiceProvider);
    auto seeding = service->seedFor(editionId);
    std::optional<ReleaseSeed> seed = co_await std::move(seeding);
    // The providers may have gone during the wait for the seed, so they are tested again before
    // the reads below. After the web flow only the service is used.
    if (!seed || !providers)
        co_return false;
    // The editor's add page is both where the flow starts and where the seed is posted.
    const QUrl addPage = providers->read(catalogEndpointsProvider)->musicBrainz.webService.resolved(
        QUrl(QStringLiteral("/release/add")));
    WebFlowRequest request{currentL10n().contributeTitle(), addPage, &ContributionService::isRedirect,
                           std::move(seed), addPage};
    const std::shared_ptr<const WebFlow> flow = providers->read(webFlowProvider);
    auto opening = flow->open(std::move(request));
    const std::optional<QUrl> end = co_await std::move(opening);
    const std::optional<QString> mbid = end ? ContributionService::mbidFrom(*end) : std::nullopt;
    if (!mbid)
        co_return false;
    auto linking = service->link(editionId, *mbid);
    co_await std::move(linking);
    co_return true;
}

} // namespace quorvale
