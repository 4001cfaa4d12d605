#pragma once

#include "app/components/gadget_list_model.h"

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

// One of the maker's other apps with its texts in the current language; `iconAsset` is the asset
// path that `OwnAppIcon` takes.
struct OwnAppCard {
    Q_GADGET
    QML_VALUE_TYPE(ownApp)
    Q_PROPERTY(QString appId MEMBER appId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString website MEMBER website)
    Q_PROPERTY(QString appStore MEMBER appStore)
    Q_PROPERTY(QString googlePlay MEMBER googlePlay)
    Q_PROPERTY(QString iconAsset MEMBER iconAsset)

public:
    QString appId;
    QString name;
    QString description;
    QString headline;
    QString body;
    QString tooltip;
    QString website;
    QString appStore;
    QString googlePlay;
    QString iconAsset;

    bool operator==(const OwnAppCard &) const = default;
};

// The maker's other apps: `OwnApps.apps` lists them as `ownApp`s, known by their id, and follows
// the interface language; `OwnApps.app(appId)` is one of them (empty when not listed).
class OwnAppsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OwnApps)
    QML_SINGLETON
    Q_PROPERTY(quorvale::GadgetListModel *apps READ apps CONSTANT)

public:
    explicit OwnAppsQml(QObject *parent = nullptr);
    GadgetListModel *apps() { return &_apps; }
    Q_INVOKABLE quorvale::OwnAppCard app(const QString &appId) const;
    // "assets/apps/x.png" as the URL of the bundled file.
    Q_INVOKABLE static QString iconUrl(const QString &assetPath);

private:
    void show();

    GadgetList<OwnAppCard> _apps{"appId", this};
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
