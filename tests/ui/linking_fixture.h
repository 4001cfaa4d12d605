#pragma once

#include "support/http/catalog_stub.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace quorvale {
class AppStartup;
}

// Linking editions without the internet: identification answers what the test scripts, and the
// Discogs client of the catalogue service asks a local stub for the chosen releases.
// QML (`import QuorvaleTest`): `LinkingFixture.install(App, releases)` after each start and before
// the page opens; `answer([{id, title, artist, score, label}], errors, delayMs)` for every identification
// from then on; `release(id, json)` answers "/releases/<id>" ("" for the full sample release);
// `queries` lists the title lines of each identification, `numbers` the catalogue numbers of the
// last; `releaseRequests` counts the release lookups.
class LinkingFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList queries MEMBER queries NOTIFY changed)
    Q_PROPERTY(QStringList numbers MEMBER numbers NOTIFY changed)
    Q_PROPERTY(int releaseRequests MEMBER releaseRequests NOTIFY changed)

public:
    LinkingFixture();

    // With `releases`, the catalogue service also loads the chosen releases from the stub.
    Q_INVOKABLE void install(quorvale::AppStartup *app, bool releases = false);
    Q_INVOKABLE void answer(const QVariantList &candidates, const QStringList &errors = {}, int delayMs = 0);
    Q_INVOKABLE void release(const QString &id, const QString &json);
    Q_INVOKABLE void clear();

    QStringList queries;
    QStringList numbers;
    int releaseRequests = 0;

signals:
    void changed();

private:
    quorvale::test::CatalogStub _stub;
    QVariantList _candidates;
    QStringList _errors;
    int _delayMs = 0;

    friend class ScriptedIdentification;
};
