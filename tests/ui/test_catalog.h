#pragma once

#include "app/providers/catalog_providers.h"
#include "app/startup/app_environment.h"
#include "app/startup/app_startup.h"
#include "app/webflow/web_view_flow.h"
#include "support/http/catalog_stub.h"
#include "support/in_memory_secret_store.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <memory>

// The online services for screens that sign in or upload: a local stub stands in for MusicBrainz
// and Discogs, and web flows follow the stub's pages by plain requests instead of a browser.
// `testCatalog.attach()` after a start points the running application at them; `script(...)`
// answers one request, `scriptRedirect(path, location)` sends the browser on;
// `scriptMusicBrainzSignIn(collectionsJson)` answers a whole sign-in;
// `flows` lists the titles of the web flows opened; `closeFlows = true` makes them end as closed;
// `useMemorySecrets(App)` before a start keeps the application's secrets in memory.
// `openInWindow(path, redirectPath)` runs a flow through the window's own web view instead, from a
// stub page to the first address on `redirectPath`; `windowFlowResult` is where it ended ("none"
// when closed).
class TestCatalog : public QObject, public quorvale::WebFlow {
    Q_OBJECT
    Q_PROPERTY(QStringList flows MEMBER flows NOTIFY changed)
    Q_PROPERTY(bool closeFlows MEMBER closeFlows NOTIFY changed)
    Q_PROPERTY(QString windowFlowResult MEMBER windowFlowResult NOTIFY changed)
    Q_PROPERTY(int windowFlowEnds MEMBER windowFlowEnds NOTIFY changed)

public:
    // Set by the engine set-up: the application the tests start.
    QPointer<quorvale::AppStartup> app;
    std::shared_ptr<quorvale::test::InMemorySecretStore> secrets = std::make_shared<quorvale::test::InMemorySecretStore>();

    // Before a start: the application keeps its secrets in memory from then on, as a desktop with
    // a keychain would (`secret(key, value)` stores one beforehand).
    Q_INVOKABLE void useMemorySecrets(quorvale::AppStartup *application)
    {
        app = application;
        quorvale::AppStartup::setSecretStoreForStarts(secrets);
    }
    // Back to the desktop keychain for later starts.
    Q_INVOKABLE void useDesktopSecrets()
    {
        quorvale::AppStartup::setSecretStoreForStarts(nullptr);
    }
    // With `windowFlows`, web flows run in the window's own web view over the stub's pages.
    Q_INVOKABLE void attach(bool windowFlows = false)
    {
        quorvale::Providers *providers = app ? app->providers() : nullptr;
        if (!providers)
            return;
        auto endpoints = std::make_shared<quorvale::CatalogEndpoints>();
        endpoints->discogs.api = stub().origin();
        endpoints->musicBrainz.webService = stub().origin();
        endpoints->musicBrainz.coverArt = stub().origin();
        endpoints->discogs.site = stub().origin();
        // A window already open has built the catalogue clients on the public endpoints: they go
        // first, and are built again over the stub when next read.
        providers->invalidate(quorvale::catalogEndpointsProvider.name);
        providers->overrideWith(quorvale::catalogEndpointsProvider, std::shared_ptr<const quorvale::CatalogEndpoints>(endpoints));
        if (!windowFlows) {
            providers->invalidate(quorvale::webFlowProvider.name);
            providers->overrideWith(quorvale::webFlowProvider,
                                std::shared_ptr<const quorvale::WebFlow>(this, [](const quorvale::WebFlow *) {}));
        }
    }
    Q_INVOKABLE void reset()
    {
        stub().setHandler({});
        stub().clearRequests();
        flows.clear();
        closeFlows = false;
        secrets->items.clear();
        emit changed();
    }
    Q_INVOKABLE void script(const QString &method, const QString &path, int status, const QString &body,
                            int delayMs = 0)
    {
        stub().setDefault(method.toUtf8(), path.toUtf8(),
                          quorvale::test::StubResponse::json(body.toUtf8(), status).after(quorvale::Milliseconds(delayMs)));
    }
    // An HTML page at the path (any method).
    Q_INVOKABLE void scriptPage(const QString &path, const QString &html, const QString &method = {})
    {
        const QList<QByteArray> methods = method.isEmpty() ? QList<QByteArray>{"GET", "POST"} : QList<QByteArray>{method.toUtf8()};
        for (const QByteArray &verb : methods) {
            quorvale::test::StubResponse page = quorvale::test::StubResponse::empty(200).header("Content-Type", "text/html; charset=utf-8");
            page.body = html.toUtf8();
            stub().setDefault(verb, path.toUtf8(), page);
        }
    }
    // The bodies of the requests so far with that method and path, in order.
    Q_INVOKABLE QStringList bodies(const QString &method, const QString &path) const
    {
        QStringList found;
        for (const auto &request : stub().requests())
            if (request.method == method.toUtf8() && request.path == path.toUtf8())
                found.append(QString::fromUtf8(request.body));
        return found;
    }
    // The decoded queries of the requests so far with that method and path, "key=value&…", in order.
    Q_INVOKABLE QStringList queries(const QString &method, const QString &path) const
    {
        QStringList found;
        for (const auto &request : stub().requests()) {
            if (request.method != method.toUtf8() || request.path != path.toUtf8())
                continue;
            QStringList pairs;
            for (const auto &[key, value] : request.query)
                pairs.append(key + QLatin1Char('=') + value);
            found.append(pairs.join(QLatin1Char('&')));
        }
        return found;
    }
    Q_INVOKABLE QString origin() const { return stub().origin().toString(); }
    Q_INVOKABLE void scriptRedirect(const QString &path, const QString &location)
    {
        stub().setDefault("GET", path.toUtf8(), quorvale::test::StubResponse::empty(302).header("Location", location.toUtf8()));
    }
    // A secret the next start finds stored (with memory secrets).
    Q_INVOKABLE void secret(const QString &key, const QString &value) { secrets->items.insert(key, value); }
    Q_INVOKABLE QString storedSecret(const QString &key) const { return secrets->items.value(key); }
    // Paths of the requests so far, "METHOD path", in order.
    Q_INVOKABLE QStringList requests() const
    {
        QStringList lines;
        for (const auto &request : stub().requests())
            lines.append(QString::fromUtf8(request.method + ' ' + request.path));
        return lines;
    }
    Q_INVOKABLE void scriptMusicBrainzSignIn(const QString &collections)
    {
        // The sign-in page sends the browser straight back with the state it was given.
        stub().setHandler([](const quorvale::test::StubRequest &request) -> std::optional<quorvale::test::StubResponse> {
            if (request.path != "/oauth2/authorize")
                return std::nullopt;
            const QByteArray back = "quorvale://oauth/musicbrainz?code=the-code&state="
                + QUrl::toPercentEncoding(request.queryValue(QStringLiteral("state")));
            return quorvale::test::StubResponse::empty(302).header("Location", back);
        });
        script(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), 200,
               QStringLiteral(R"({"access_token":"a1","expires_in":3600,"refresh_token":"r1"})"));
        script(QStringLiteral("GET"), QStringLiteral("/oauth2/userinfo"), 200, QStringLiteral(R"({"sub":"collector"})"));
        script(QStringLiteral("GET"), QStringLiteral("/ws/2/collection"), 200, collections);
    }

    // With `postPath`, `fields` ([[name, value], …]) are posted there once its page has loaded.
    Q_INVOKABLE void openInWindow(const QString &path, const QString &redirectPath, const QString &postPath = {},
                                  const QVariantList &fields = {})
    {
        windowFlowResult.clear();
        windowFlowEnds = 0;
        emit changed();
        quorvale::WebFlowRequest request;
        request.title = QStringLiteral("Stub");
        request.startUrl = path.contains(QLatin1String("://")) ? QUrl(path) : QUrl(stub().origin().toString() + path);
        request.isRedirect = [redirectPath](const QUrl &url) { return url.path() == redirectPath; };
        if (!postPath.isEmpty()) {
            request.postUrl = QUrl(stub().origin().toString() + postPath);
            quorvale::WebFlowRequest::Fields form;
            for (const QVariant &field : fields) {
                const QVariantList pair = field.toList();
                form.append({pair.value(0).toString(), pair.value(1).toString()});
            }
            request.formFields = form;
        }
        [](QPointer<TestCatalog> self, quorvale::WebFlowRequest flow) -> QCoro::Task<void> {
            auto opening = quorvale::WebViewFlow::instance()->open(std::move(flow));
            const std::optional<QUrl> end = co_await std::move(opening);
            if (!self)
                co_return;
            self->windowFlowResult = end ? end->toString() : QStringLiteral("none");
            ++self->windowFlowEnds;
            emit self->changed();
        }(QPointer<TestCatalog>(this), std::move(request));
    }

    QCoro::Task<std::optional<QUrl>> open(quorvale::WebFlowRequest request) const override
    {
        auto *self = const_cast<TestCatalog *>(this);
        self->flows.append(request.title);
        emit self->changed();
        if (closeFlows)
            co_return std::nullopt;
        QUrl url = request.startUrl;
        for (int hop = 0; hop < 10; ++hop) {
            if (request.isRedirect(url))
                co_return url;
            QNetworkRequest get(url);
            get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            if (!_http)
                _http = std::make_unique<QNetworkAccessManager>();
            std::unique_ptr<QNetworkReply> reply(_http->get(get));
            co_await reply.get();
            const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (next.isEmpty())
                break;
            url = url.resolved(next);
        }
        co_return std::nullopt;
    }

    QStringList flows;
    bool closeFlows = false;
    QString windowFlowResult;
    int windowFlowEnds = 0;

signals:
    void changed();

private:
    // Made on first use: the test program builds its set-up before the application object.
    quorvale::test::CatalogStub &stub() const
    {
        if (!_stub)
            _stub = std::make_unique<quorvale::test::CatalogStub>();
        return *_stub;
    }
    mutable std::unique_ptr<quorvale::test::CatalogStub> _stub;
    mutable std::unique_ptr<QNetworkAccessManager> _http;
};

