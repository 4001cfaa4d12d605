#pragma once

#include "app/platform/capture_service.h"
#include "domain/enumerations.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

// One opening of the cover camera page: what it was opened with and how it ended.
class CoverCameraVisit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A visit is opened by the capture service.")
    Q_PROPERTY(QString media READ media CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool fallback READ fallback CONSTANT)

public:
    CoverCameraVisit(QString media, QString title, QObject *parent = nullptr)
        : QObject(parent), _media(std::move(media)), _title(std::move(title))
    {
    }

    const QString &media() const { return _media; }
    const QString &title() const { return _title; }
    bool fallback() const { return true; }
    bool ended() const { return _ended; }
    const CoverCameraOutcome &outcome() const { return _outcome; }

    // Once; later calls change nothing.
    Q_INVOKABLE void finish(bool hasResult, const QString &path);

signals:
    void finished();

private:
    QString _media;
    QString _title;
    bool _ended = false;
    CoverCameraOutcome _outcome;
};

// Hands cover camera visits to the window's one "CoverCameraHost", which shows the page above all
// navigation. Without a host (no window) a visit is not opened at all.
class CoverCameraRequests : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverCameraRequests)
    QML_SINGLETON

public:
    static CoverCameraRequests *instance();
    static CoverCameraRequests *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void attachHost() { ++_hosts; }
    Q_INVOKABLE void detachHost() { _hosts = std::max(0, _hosts - 1); }
    bool hasHost() const { return _hosts > 0; }

    // How the page ended; none without a host.
    QCoro::Task<std::optional<CoverCameraOutcome>> open(MediaType media, std::optional<QString> title);

signals:
    void opened(quorvale::CoverCameraVisit *visit);

private:
    explicit CoverCameraRequests(QObject *parent = nullptr) : QObject(parent) {}
    int _hosts = 0;
};

} // namespace quorvale
