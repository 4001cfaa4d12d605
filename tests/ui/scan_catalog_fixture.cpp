/*
 * Scripts two fake catalogues and puts them behind the metadata clients of a started application.
 * The constructor makes both fakes, so questions can be scripted before or after install. The
 * installed clients share those same objects, so an answer added later is seen without installing
 * again. Candidates and their releases go to the Discogs fake; the MusicBrainz fake only gets
 * empty, delayed answers.
 */
#include "scan_catalog_fixture.h"

#include "app/providers/catalog_providers.h"
#include "app/providers/providers.h"
#include "app/startup/app_startup.h"

using namespace quorvale;
using namespace quorvale::test;

ScanCatalogFixture::ScanCatalogFixture()
    : _discogs(std::make_shared<FakeCatalog>(MetadataSource::discogs)),
      _musicBrainz(std::make_shared<FakeCatalog>(MetadataSource::musicBrainz))
{
}

void ScanCatalogFixture::install(AppStartup *app)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    // The override belongs to the providers of this one application, so an application started
    // later needs its own install.
    providers->overrideWith(metadataProvidersProvider,
                            std::make_shared<const MetadataProviders>(MetadataProviders{_discogs, _musicBrainz}));
}

void ScanCatalogFixture::hits(const QString &question, const QVariantList &candidates, int delayMs)
{
    QList<MetadataCandidate> list;
    for (const QVariant &entry : candidates) {
        const QVariantMap map = entry.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        MetadataCandidate found = hit(MetadataSource::discogs, id, map.value(QStringLiteral("title")).toString(),
                                      map.value(QStringLiteral("artist")).toString());
        if (map.contains(QStringLiteral("year")))
            found.year = map.value(QStringLiteral("year")).toInt();
        if (map.contains(QStringLiteral("label")))
            found.label = map.value(QStringLiteral("label")).toString();
        // A barcode hit must carry the code it was found by: "barcode:4012345" loses its first 8
        // characters and leaves "4012345". Text questions leave the barcodes alone.
        if (question.startsWith(QStringLiteral("barcode:")))
            found.barcodes = {question.mid(8)};
        list.append(found);

        MetadataRelease release;
        release.source = MetadataSource::discogs;
        release.id = id;
        release.title = found.title;
        release.artists = {ArtistCredit{.name = found.artist}};
        release.year = found.year;
        release.discogsReleaseId = id.toLongLong();
        // Filed under the candidate's id, so that choosing the hit can load its release.
        _discogs->releases.insert(id, release);
    }
    _discogs->script.insert(question, Answer::hits(list, std::chrono::milliseconds(delayMs)));
}

void ScanCatalogFixture::slowMusicBrainz(const QString &question, int delayMs)
{
    _musicBrainz->script.insert(question, Answer::hits({}, std::chrono::milliseconds(delayMs)));
}

void ScanCatalogFixture::fail(const QString &question, const QString &message)
{
    _discogs->script.insert(question, Answer::error(message));
}

int ScanCatalogFixture::searches(const QString &question) const
{
    return int(_discogs->calls.count(question));
}

void ScanCatalogFixture::clear()
{
    // Emptied in place, not replaced: installed clients hold these same objects.
    for (FakeCatalog *catalogue : {_discogs.get(), _musicBrainz.get()}) {
        catalogue->script.clear();
        catalogue->releases.clear();
        catalogue->calls.clear();
    }
}
