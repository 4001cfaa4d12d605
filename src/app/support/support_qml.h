#pragma once

#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

class UrlOpener;

// Opens links in the external application for QML: `Links.open(url)` or
// `Links.open(url, ok => ...)`. The opener is the desktop's unless the application root (or a
// test) hands over another one with `setOpener`.
class LinksQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Links)
    QML_SINGLETON

public:
    using QObject::QObject;

    static void setOpener(std::shared_ptr<UrlOpener> opener);
    static std::shared_ptr<UrlOpener> opener();

    // `answer` (optional) is called with whether the link could be opened; an opener that throws
    // counts as no.
    Q_INVOKABLE void open(const QString &url, const QJSValue &answer = QJSValue());
};

// The maker's other apps with their texts in the current language:
// `OwnApps.apps` = [{id, name, description, headline, body, tooltip, website, appStore,
// googlePlay, icon}], `icon` being the asset path that `OwnAppIcon` takes.
class OwnAppsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OwnApps)
    QML_SINGLETON
    Q_PROPERTY(QVariantList apps READ apps NOTIFY languageChanged)

public:
    explicit OwnAppsQml(QObject *parent = nullptr);
    QVariantList apps() const;
    // "assets/apps/x.png" as the URL of the bundled file.
    Q_INVOKABLE static QString iconUrl(const QString &assetPath);

signals:
    void languageChanged();
};

// The donation link of builds without a store (every build on this system).
class TipsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tips)
    QML_SINGLETON
    Q_PROPERTY(bool direct READ isDirect CONSTANT)
    Q_PROPERTY(QString donationUrl READ donationUrl CONSTANT)

public:
    using QObject::QObject;
    bool isDirect() const;
    QString donationUrl() const;
};

// The feedback mail: `Feedback.supportAddress`, `Feedback.send(tile)`. When no mail application
// takes the link, the tile's window shows where to write instead.
class FeedbackQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Feedback)
    QML_SINGLETON
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

public:
    using QObject::QObject;
    QString supportAddress() const;
    // The link the tile opens, in the current language.
    Q_INVOKABLE QString mailLink() const;
    Q_INVOKABLE void send(QQuickItem *tile);
};

} // namespace quorvale
