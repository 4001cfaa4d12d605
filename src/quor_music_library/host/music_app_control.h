#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

namespace quorvale::host {

// The desktop's music player, reached over MPRIS on the session bus: finding a running player,
// opening a file on it, pausing it and following what it plays. A desktop has no one music
// application to start, so only a player that already runs is used.
class MusicAppControl : public QObject {
    Q_OBJECT
public:
    static inline const QString kNotFound = QStringLiteral("Die Musik-App wurde nicht gefunden.");
    static inline const QString kFailed = QStringLiteral("Die Musik-App konnte nicht gesteuert werden.");

    struct Failure {
        QString message;
        QVariant details;
    };
    using Found = std::function<void(std::optional<QString> service)>;
    using Done = std::function<void(std::optional<Failure>)>;

    explicit MusicAppControl(QDBusConnection bus, QObject *parent = nullptr);

    // The first running player by bus name; none without a bus or a player.
    void findPlayer(Found found);
    // Opens the file on that player, which plays it; the player becomes the one commanded.
    void openFile(const QString &service, const QString &path, Done done);
    // Asks the commanded player to pause; its answer does not matter.
    void pause();

    void follow();
    void stopFollowing();

signals:
    // The followed player's status ("Playing", "Paused", "Stopped"; empty when unknown) and the
    // address of its current track, none when it names none.
    void stateChanged(const QString &status, const std::optional<QString> &url);
    // The followed player left the bus.
    void quit();

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void whenAnswered(const QDBusPendingCall &call, std::function<void(const QDBusMessage &)> answered);
    bool absorb(const QVariantMap &properties, const QStringList &invalidated);

    QDBusConnection _bus;
    QString _service;
    QDBusServiceWatcher *_watcher = nullptr;
    bool _following = false;
    std::optional<QString> _status;
    std::optional<std::optional<QString>> _url;
};

} // namespace quorvale::host
