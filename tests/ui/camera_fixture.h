#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace quorvale {
class AppStartup;
class CoverCamera;
}

// A scripted cover camera and shot processor for the cover camera screen. The camera shows a
// synthetic picture of a cover on a table (4:3); what it lists, whether it has a light and which
// steps fail is set here, and what the screen asked of it is recorded.
// QML (`import QuorvaleTest`): `CameraFixture.install(App)` after each start, then the properties;
// `CameraFixture.reset()` between tests; `CameraFixture.brightness(level)` sends a reading.
class CameraFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList cameras MEMBER cameras NOTIFY changed)
    Q_PROPERTY(bool torch MEMBER torch NOTIFY changed)
    Q_PROPERTY(QString startError MEMBER startError NOTIFY changed)
    Q_PROPERTY(QString pictureError MEMBER pictureError NOTIFY changed)
    Q_PROPERTY(QString adjustError MEMBER adjustError NOTIFY changed)
    Q_PROPERTY(QString switchError MEMBER switchError NOTIFY changed)
    Q_PROPERTY(QVariantList glare MEMBER glare NOTIFY changed)          // per processed shot, in order
    Q_PROPERTY(QString crop MEMBER crop NOTIFY changed)                 // "detected" or "frame"
    Q_PROPERTY(int delayMs MEMBER delayMs NOTIFY changed)               // of each processing step
    Q_PROPERTY(QVariantList torchCalls MEMBER torchCalls NOTIFY changed)
    Q_PROPERTY(int pictures MEMBER pictures NOTIFY changed)
    Q_PROPERTY(int merges MEMBER merges NOTIFY changed)
    Q_PROPERTY(QVariantList switches MEMBER switches NOTIFY changed)
    Q_PROPERTY(QVariantList adjusted MEMBER adjusted NOTIFY changed)

public:
    explicit CameraFixture(const QString &folder);

    Q_INVOKABLE void install(quorvale::AppStartup *app);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void brightness(double level);

    QVariantList cameras;
    bool torch = false;
    QString startError;
    QString pictureError;
    QString adjustError;
    QString switchError;
    QVariantList glare;
    QString crop = QStringLiteral("detected");
    int delayMs = 0;
    QVariantList torchCalls;
    int pictures = 0;
    int merges = 0;
    QVariantList switches;
    QVariantList adjusted;

    // What the fakes read and write.
    QString rawPath() const { return _raw; }
    QString coverPath() const { return _cover; }
    qint64 frameId() const { return _frameId; }
    QPointer<quorvale::CoverCamera> current;
    void note() { emit changed(); }

signals:
    void changed();

private:
    QString _raw;
    QString _cover;
    qint64 _frameId = -1;
};

// Takes cover photos through the application's capture service, as the album page does.
// QML: `CoverPhotosProbe { }`, `take(App)`, then `done`, `cropped`, `paths`.
class CoverPhotosProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool done MEMBER done NOTIFY changed)
    Q_PROPERTY(bool cropped MEMBER cropped NOTIFY changed)
    Q_PROPERTY(QStringList paths MEMBER paths NOTIFY changed)

public:
    using QObject::QObject;
    Q_INVOKABLE void take(quorvale::AppStartup *app);

    bool done = false;
    bool cropped = false;
    QStringList paths;

signals:
    void changed();
};
