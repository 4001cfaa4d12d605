// Fills a data folder with the sample collection, as the application would have stored it:
//   seed_collection DATA_HOME
// DATA_HOME is the folder the application takes as XDG_DATA_HOME; its quorvale folder is created.
#include "app/app_entry.h"
#include "app/providers/app_providers.h"
#include "app/startup/app_environment.h"
#include "data/db/app_database.h"
#include "support/in_memory_secret_store.h"
#include "support/sample_collection.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <cstdio>

using namespace quorvale;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_HOME\n", argv[0]);
        return 2;
    }
    qputenv("XDG_DATA_HOME", argv[1]);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AppEntry::prepareProcess();
    QGuiApplication app(argc, argv);
    try {
        auto environment = QCoro::waitFor(AppEnvironment::initialize({{}, std::make_shared<test::InMemorySecretStore>(), {}}));
        Providers providers;
        providers.overrideWith(environmentProvider, environment);
        const test::SampleCollection made = QCoro::waitFor(test::seedSampleCollection(providers));
        // Everything written has reached the file before the program ends.
        QCoro::waitFor(environment->database->run([](DatabaseConnection &) {}));
        std::printf("%lld editions, %d copies, %lld compartments, %d wishes\n", static_cast<long long>(made.editionIds.size()),
                    made.copies, static_cast<long long>(made.compartmentIds.size()), made.wishes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "seeding failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
