/*
 * Checks two live streams over location data: the remembered compartment and the compartment
 * order. The tests write through the repository or the positions object and then wait on the
 * stream, because a finished write does not mean that the stream already holds the new value.
 */
#include "app/providers/collection_providers.h"

#include "data/repositories/compartment_positions.h"
#include "data/repositories/shelf_repository.h"

#include "provider_container.h"

using namespace quorvale;
using test::await;
using test::Container;

namespace {

// Runs the event loop until the stream holds the expected value or five seconds have passed. An
// undelivered value is told apart from a delivered empty optional, so waiting for "nothing
// remembered" needs a real delivery.
template<typename T>
void waitFor(const std::shared_ptr<LiveStream<T>> &stream, const T &expected)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return stream->value() && *stream->value() == expected; }, 5000))
        << "the stream never showed the expected value";
}

} // namespace

TEST(LocationProvidersTest, TheRememberedCompartmentFollowsItsSettingAndEndsWithTheCompartment)
{
    Container c;
    auto &p = c.providers;
    auto shelves = p.read(shelfRepositoryProvider);
    const QString shelf = await(shelves->createShelf(QStringLiteral("Oak")));
    const QString compartment = await(shelves->createCompartment(QStringLiteral("A"), shelf));

    auto last = p.read(lastCompartmentProvider);
    waitFor(last, std::optional<QString>());
    await(shelves->rememberCompartment(compartment));
    waitFor(last, std::optional<QString>(compartment));
    // The same stream serves every reader.
    EXPECT_EQ(p.read(lastCompartmentProvider), last);

    // Deleting the shelf takes its compartment along, and the stream must then turn empty instead
    // of keeping an id that leads nowhere.
    await(shelves->deleteShelf(shelf));
    waitFor(last, std::optional<QString>());
}

TEST(LocationProvidersTest, TheCompartmentOrderFollowsTheSynchronisedPreference)
{
    Container c;
    auto &p = c.providers;
    auto order = p.read(compartmentOrderProvider);
    EXPECT_TRUE(QTest::qWaitFor([&] { return order->value().has_value(); }, 5000));
    // Two different orders are set in turn, so at least one step is a real change whatever the
    // initial order is.
    for (CompartmentOrder chosen : {CompartmentOrder::manual, CompartmentOrder::artistYear}) {
        await(p.read(compartmentPositionsProvider)->setOrder(chosen));
        waitFor(order, chosen);
    }
}
