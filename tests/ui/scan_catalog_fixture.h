#pragma once

#include "services/scan/scan_fakes.h"

#include <QObject>
#include <QVariantList>

#include <memory>

namespace quorvale {
class AppStartup;
}

// The online catalogues of the scan screens as the test scripts them: identification, the
// collection matcher and the catalogue service of the running application are the real ones.
// QML (`import QuorvaleTest`): `ScanCatalogFixture.install(App)` after each start;
// `hits("barcode:<code>" | "text:<query>", [{id, title, artist, year, label}], delayMs)` answers that
// question from Discogs (and knows those releases); `slowMusicBrainz(question, ms)` keeps the second
// catalogue silent that long, so the results of that question stream; `fail(question, message)`; `searches(question)` counts the
// questions asked.
class ScanCatalogFixture : public QObject {
    Q_OBJECT

public:
    ScanCatalogFixture();

    Q_INVOKABLE void install(quorvale::AppStartup *app);
    Q_INVOKABLE void hits(const QString &question, const QVariantList &candidates, int delayMs = 0);
    Q_INVOKABLE void slowMusicBrainz(const QString &question, int delayMs);
    Q_INVOKABLE void fail(const QString &question, const QString &message);
    Q_INVOKABLE int searches(const QString &question) const;
    Q_INVOKABLE void clear();

private:
    std::shared_ptr<quorvale::test::FakeCatalog> _discogs;
    std::shared_ptr<quorvale::test::FakeCatalog> _musicBrainz;
};
