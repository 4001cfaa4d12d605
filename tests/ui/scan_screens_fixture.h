#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace quorvale {
class AppStartup;
class MetadataProvider;
}

struct ScanScript;

// The single-record scan of a started application over one scripted Discogs catalogue, the real
// identification, session, matcher and catalogue service around it.
// QML (`import QuorvaleTest`), after each start:
//   ScanScreensFixture.install(App, market)   // market: the catalogue also knows market prices
//   answer([{id, title, artist, label, year, media, catalogNumber, country}], delayMs)
//       hits for every search; a second list with `later` comes `laterMs` after the first
//   release(id, {title, artist, media, format, barcode, year, label, country, tracks, discogsId})
//   price(amount, currency)                    // the market price every lookup gives ("" for the asked one)
//   scan(App, barcode) / photo(App, path)      // as the capture page would, then identify
//   own(App, {title, barcode, ...})            // a copy in the collection
//   select(App, position)                      // the result page's pick, awaited by the caller
//   storeMode(App, on)                         // resets the scan in that mode
class ScanScreensFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList searches READ searches NOTIFY changed)

public:
    ScanScreensFixture();
    ~ScanScreensFixture() override;

    Q_INVOKABLE void install(quorvale::AppStartup *app, bool market = true);
    Q_INVOKABLE void answer(const QVariantList &hits, int delayMs = 0, const QVariantList &later = {}, int laterMs = 0);
    Q_INVOKABLE void release(const QString &id, const QVariantMap &fields);
    Q_INVOKABLE void price(double amount, const QString &currency);
    Q_INVOKABLE void scan(quorvale::AppStartup *app, const QString &barcode);
    Q_INVOKABLE void photo(quorvale::AppStartup *app, const QString &path);
    Q_INVOKABLE void own(quorvale::AppStartup *app, const QVariantMap &fields);
    Q_INVOKABLE void select(quorvale::AppStartup *app, int position);
    Q_INVOKABLE void storeMode(quorvale::AppStartup *app, bool on);
    Q_INVOKABLE void clear();

    QStringList searches() const;

signals:
    void changed();

private:
    std::shared_ptr<ScanScript> _script;
};
