#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace quorvale {
class AppStartup;
namespace test {
class FakeCatalog;
}
}

// A real scan session over scripted catalogues and a scripted picture reader, for the scan screens.
// QML (`import QuorvaleTest`): `ScanFixture.install(App)` after each start; `ScanFixture.reset()`
// between tests, then:
// - `hits(source, question, [{id, title, artist, year, label, catno, country, media, format, score}],
//   delayMs)` scripts one question of the "discogs" or "musicBrainz" catalogue ("barcode:<code>",
//   "catno:<number>", "text:<line>") and gives those hits as releases when they are loaded (the
//   catalogue service of the application asks these catalogues too); `calls` lists the questions
//   both were asked, in order;
// - `photoText` the text lines the next photos read (one list for all), `photoDelayMs` how long
//   each step of reading a photo takes; `readPhotos` counts the photos read;
// - `cameras`: "none", "one" or "loading" (the camera list never arrives);
// - `shots`: how many pictures the cover camera hands back (0: cancelled), `shotTitles` the titles
//   it was opened with; `picks` how many files the file dialog hands back;
// - `pictures(n)` makes n image files and gives their file URLs;
// - `useCatalogues(App, market)` makes the fake catalogues the catalogue service's clients too (the
//   Discogs one with market prices unless `market` is false); `release(source, id, {title, artist,
//   media, format, barcode, year, label, catno, country, tracks, discogsId})` is what loading that
//   hit gives (an empty map: the hit cannot be loaded); `price(App, amount)` the market price in the default currency;
// - `own(App, fields)` adds a copy of such a release to the collection; `scan(App, barcode)`,
//   `photo(App)` (a generated picture, then the search), `select(App, position)` and
//   `storeMode(App, on)` do to the session what the capture and result pages would;
// - `realReader` set before `install` reads photos with the host's own vision plugin instead of the
//   scripted reader, and `photoFile(App, path)` adds that photo, then searches.
class ScanFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)
    Q_PROPERTY(QStringList photoText MEMBER photoText NOTIFY changed)
    Q_PROPERTY(int photoDelayMs MEMBER photoDelayMs NOTIFY changed)
    Q_PROPERTY(int readPhotos MEMBER readPhotos NOTIFY changed)
    Q_PROPERTY(QString cameras MEMBER cameras NOTIFY changed)
    Q_PROPERTY(int shots MEMBER shots NOTIFY changed)
    Q_PROPERTY(QStringList shotTitles MEMBER shotTitles NOTIFY changed)
    Q_PROPERTY(int picks MEMBER picks NOTIFY changed)
    Q_PROPERTY(bool realReader MEMBER realReader NOTIFY changed)

public:
    ScanFixture();
    ~ScanFixture() override;

    Q_INVOKABLE void install(quorvale::AppStartup *app);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void hits(const QString &source, const QString &question, const QVariantList &candidates,
                          int delayMs = 0);
    Q_INVOKABLE QVariantList pictures(int count);
    Q_INVOKABLE void useCatalogues(quorvale::AppStartup *app, bool market = true);
    Q_INVOKABLE void release(const QString &source, const QString &id, const QVariantMap &fields);
    Q_INVOKABLE void price(quorvale::AppStartup *app, double amount);
    Q_INVOKABLE void own(quorvale::AppStartup *app, const QVariantMap &fields);
    Q_INVOKABLE void scan(quorvale::AppStartup *app, const QString &barcode);
    Q_INVOKABLE void photo(quorvale::AppStartup *app);
    Q_INVOKABLE void photoFile(quorvale::AppStartup *app, const QString &path);
    Q_INVOKABLE void select(quorvale::AppStartup *app, int position);
    Q_INVOKABLE void storeMode(quorvale::AppStartup *app, bool on);

    QStringList calls() const;

    QStringList photoText;
    int photoDelayMs = 0;
    int readPhotos = 0; // photos whose text was read
    QString cameras = QStringLiteral("none");
    int shots = 1;
    QStringList shotTitles;
    int picks = 1;
    bool realReader = false;

signals:
    void changed();

private:
    QTemporaryDir _folder;
    int _pictureCount = 0;
    std::shared_ptr<quorvale::test::FakeCatalog> _discogs;
    std::shared_ptr<quorvale::test::FakeCatalog> _musicBrainz;
};
