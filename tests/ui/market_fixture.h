#pragma once

#include "support/http/catalog_stub.h"

#include <QObject>

namespace quorvale {
class AppStartup;
class Providers;
}

// Makes a Discogs client with a token on the stub's origin the only active catalogue of a started
// application, and builds its catalogue service again over it.
void useStubDiscogs(quorvale::Providers &providers, const QUrl &origin);

// The market price service of a started application pointed at a local catalogue stub with a
// token set, so the album page's price requests are answered and counted without the internet.
// QML (`import QuorvaleTest`): `MarketFixture.install(App)` after each start, `MarketFixture.requests`,
// `MarketFixture.clear()`.
class MarketFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int requests READ requests NOTIFY changed)
public:
    MarketFixture();

    Q_INVOKABLE void install(quorvale::AppStartup *app);
    Q_INVOKABLE void clear();
    int requests() const { return _requests; }

signals:
    void changed();

private:
    quorvale::test::CatalogStub _stub;
    int _requests = 0;
};
