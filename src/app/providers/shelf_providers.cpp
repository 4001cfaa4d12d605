/*
 * Provides the live data of the shelf screens and the cover-colour back-fill. Contents and
 * criteria streams are handed out as pointers that also own the object they came from, so neither
 * can lose its source. The back-fill starts in its constructor as a coroutine and reports through
 * finished(). The two share only a cancel flag, and a QPointer tells the coroutine whether the run
 * object still exists.
 */
#include "app/providers/shelf_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/collection_providers.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/shelf_repository.h"
#include "services/images/cover_color_service.h"

#include <QPointer>
#include <QtDebug>

namespace quorvale {

CoverColorBackfillRun::CoverColorBackfillRun(std::shared_ptr<CoverColorService> service)
{
    // Everything the coroutine needs is a parameter, since captures would vanish with the
    // temporary lambda. It starts at once, so a back-fill that never suspends has ended before the
    // constructor returns; check running() as well as listening for finished().
    [](QPointer<CoverColorBackfillRun> self, std::shared_ptr<CoverColorService> colors,
       std::shared_ptr<bool> cancelled) -> QCoro::Task<void> {
        std::optional<int> saved;
        std::exception_ptr error;
        try {
            // The stop check holds its own share of the flag, so it can still be polled after the
            // run object is destroyed.
            auto run = colors->backfill([cancelled] { return *cancelled; });
            saved = co_await std::move(run);
        } catch (const std::exception &e) {
            // The shelf screens show nothing of it: the spines keep their shelf shades.
            logCaught(lcImages, QStringLiteral("Working out the cover colours"), e);
            error = std::current_exception();
        }
        // The object may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self)
            co_return;
        // The results are stored before the signal, so a slot sees the final state: after 12 saved
        // colours, running() is false, saved() is 12 and error() is null.
        self->_running = false;
        self->_saved = saved;
        self->_error = error;
        emit self->finished();
    }(QPointer<CoverColorBackfillRun>(this), std::move(service), _cancelled);
}

CoverColorBackfillRun::~CoverColorBackfillRun()
{
    *_cancelled = true;
}

const ProviderFamily<std::optional<QString>, HeldWhileWatched<CompartmentContentsStream>> compartmentContentsProvider{
    QStringLiteral("compartmentContentsProvider"),
    [](ProviderRef &ref, const std::optional<QString> &compartmentId) {
        auto repository = ref.watch(shelfRepositoryProvider);
        return std::make_shared<HeldWhileWatched<CompartmentContentsStream>>([repository, compartmentId] {
            // The stream keeps its repository alive and goes before it.
            using Both = std::pair<std::shared_ptr<ShelfRepository>, std::shared_ptr<CompartmentContentsStream>>;
            auto both = std::make_shared<Both>(repository, repository->watchCompartmentContents(compartmentId));
            // The pointer addresses the stream but owns the pair. A pair destroys its second
            // member first, so the stream ends while its repository still exists.
            return std::shared_ptr<CompartmentContentsStream>(both, both->second.get());
        });
    },
    [](const std::optional<QString> &compartmentId) {
        // The prefix keeps the keys apart: a compartment whose id is "none" becomes "in:none" and
        // cannot collide with the key for copies without a location.
        return compartmentId ? QStringLiteral("in:") + *compartmentId : QStringLiteral("none");
    }};

const Provider<CompartmentCriteriaStream> compartmentCriteriaProvider{
    QStringLiteral("compartmentCriteriaProvider"),
    [](ProviderRef &ref) {
        auto positions = ref.watch(compartmentPositionsProvider);
        // The stream goes before the numbering it follows.
        using Both = std::pair<std::shared_ptr<CompartmentPositions>, std::shared_ptr<CompartmentCriteriaStream>>;
        auto both = std::make_shared<Both>(positions, positions->watchCriteria());
        return std::shared_ptr<CompartmentCriteriaStream>(both, both->second.get());
    },
    true};

const Provider<CoverColorService> coverColorServiceProvider{
    QStringLiteral("coverColorServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<CoverColorService>(ref.watch(databaseProvider), ref.watch(imageStoreProvider));
    }};

const Provider<HeldWhileWatched<CoverColorBackfillRun>> coverColorBackfillProvider{
    QStringLiteral("coverColorBackfillProvider"), [](ProviderRef &ref) {
        // Watched only for the dependency: a new environment brings a new back-fill. The service
        // is merely read, so its rebuild alone does not start one.
        ref.watch(environmentProvider);
        auto service = ref.read(coverColorServiceProvider);
        return std::make_shared<HeldWhileWatched<CoverColorBackfillRun>>(
            [service] { return std::make_shared<CoverColorBackfillRun>(service); });
    }};

} // namespace quorvale
