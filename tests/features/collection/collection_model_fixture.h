#pragma once

#include "app/providers/app_providers.h"
#include "app/providers/collection_providers.h"
#include "app/startup/app_environment.h"
#include "data/repositories/collection_repository.h"
#include "domain/metadata_release.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_folder.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quorvale::test {

// A started application's providers over a database of its own, with records added through the
// collection repository as the application adds them.
struct CollectionModelFixture : ::testing::Test {
    TestFolder folder;
    Providers providers;
    std::shared_ptr<CollectionRepository> repository;

    CollectionModelFixture()
    {
        auto environment = await(AppEnvironment::initialize(
            {folder.file(QStringLiteral("quorvale.sqlite")), std::make_shared<InMemorySecretStore>(), {}}));
        providers.overrideWith(environmentProvider, environment);
        repository = providers.read(collectionRepositoryProvider);
    }

    // A record of the title by the artists (none: an empty artist line), with the genres.
    AddedCopy add(const QString &title, const QStringList &artists, int year, const QStringList &genres = {},
                  std::optional<QString> existingEdition = std::nullopt, std::optional<qint64> discogsId = std::nullopt)
    {
        MetadataRelease release;
        release.source = MetadataSource::discogs;
        release.title = title;
        for (const QString &name : artists) {
            ArtistCredit credit;
            credit.name = name;
            release.artists.append(credit);
        }
        release.year = year;
        release.genres = genres;
        release.discogsReleaseId = discogsId;
        return await(repository->addToCollection(release, {}, {}, existingEdition));
    }

    // Waits until the model shows the result of its current query.
    template<typename Model>
    static void settle(Model &model)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.isSettled(); }, 10000));
    }
};

} // namespace quorvale::test
