#pragma once

#include "support/http/catalog_stub.h"

#include <QObject>

namespace quorvale {
class AppStartup;
}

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
