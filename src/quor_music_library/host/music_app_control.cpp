/*
 * Finds a running MPRIS player on the bus, opens a file on it and tracks its status and track
 * address. Each call that needs a reply goes through `whenAnswered`, so nothing here blocks, and
 * results come back through callbacks or signals. `openFile` must succeed before `pause` or
 * `follow` has any effect, since both address `_service`, which is set only there. While
 * following, one GetAll reply and the change signals fill the same two cached values, and a signal
 * overrides the reply.
 */
#include "quor_music_library/host/music_app_control.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QUrl>

#include <algorithm>

namespace quorvale::host {
namespace {

const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("PlaybackStatus");
const QString kMetadata = QStringLiteral("Metadata");

QDBusMessage playerCall(const QString &service, const QString &method)
{
    return QDBusMessage::createMethodCall(service, kObjectPath, kPlayerInterface, method);
}

// Nested D-Bus maps arrive unread; the track address is a text inside the metadata map.
std::optional<QString> trackUrl(const QVariant &metadata)
{
    QVariantMap map;
    if (metadata.canConvert<QDBusArgument>())
        map = qdbus_cast<QVariantMap>(metadata.value<QDBusArgument>());
    else
        map = metadata.toMap();
    const QVariant url = map.value(QStringLiteral("xesam:url"));
    // A missing key, a value of another type and an empty text all count as a track without an
    // address.
    if (url.typeId() != QMetaType::QString || url.toString().isEmpty())
        return std::nullopt;
    return url.toString();
}

} // namespace

MusicAppControl::MusicAppControl(QDBusConnection bus, QObject *parent) : QObject(parent), _bus(std::move(bus)) {}

void MusicAppControl::whenAnswered(const QDBusPendingCall &call, std::function<void(const QDBusMessage &)> answered)
{
    // The watcher is a child of this object and the connection has it as context, so `answered` is
    // not called once this object is gone.
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered = std::move(answered)]() {
        // Deletion waits for the event loop because the watcher is still emitting `finished`, and
        // its reply is read on the next line.
        watcher->deleteLater();
        answered(watcher->reply());
    });
}

void MusicAppControl::findPlayer(Found found)
{
    if (!_bus.isConnected()) {
        // Answered later like a look-up on the bus, so callers see one order of events either way.
        QMetaObject::invokeMethod(this, [found = std::move(found)]() { found(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    whenAnswered(_bus.asyncCall(listNames), [found = std::move(found)](const QDBusMessage &reply) {
        QStringList players;
        // A failed call leaves the list empty, so it is reported like a bus without players.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            for (const QString &name : reply.arguments().constFirst().toStringList())
                if (name.startsWith(kPlayerPrefix))
                    players.append(name);
        // The bus promises no order of names. Sorting makes the choice repeatable: with
        // "org.mpris.MediaPlayer2.b" and "org.mpris.MediaPlayer2.a" running, the one ending in "a"
        // is taken.
        std::sort(players.begin(), players.end());
        found(players.isEmpty() ? std::nullopt : std::optional<QString>(players.constFirst()));
    });
}

void MusicAppControl::openFile(const QString &service, const QString &path, Done done)
{
    QDBusMessage call = playerCall(service, QStringLiteral("OpenUri"));
    call << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    whenAnswered(_bus.asyncCall(call), [this, service, done = std::move(done)](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            done(Failure{kFailed, reply.errorName()});
            return;
        }
        // Stored only after the player accepted the file, so after a refusal `pause` and `follow`
        // still address the previous player.
        _service = service;
        done(std::nullopt);
    });
}

void MusicAppControl::pause()
{
    if (!_service.isEmpty())
        _bus.asyncCall(playerCall(_service, QStringLiteral("Pause")));
}

void MusicAppControl::follow()
{
    // A second call while following changes nothing, which keeps one signal connection and one
    // watcher.
    if (_following || _service.isEmpty())
        return;
    _following = true;
    // Subscribed before GetAll is sent, so no change can slip between the snapshot and the first
    // signal.
    _bus.connect(_service, kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    _watcher = new QDBusServiceWatcher(_service, _bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &MusicAppControl::quit);
    // What the player shows now, so that a later change of only one property reads right. A
    // change reported meanwhile is newer and wins.
    QDBusMessage getAll = QDBusMessage::createMethodCall(_service, kObjectPath, kPropertiesInterface,
                                                         QStringLiteral("GetAll"));
    getAll << kPlayerInterface;
    whenAnswered(_bus.asyncCall(getAll), [this](const QDBusMessage &reply) {
        // The reply may arrive after `stopFollowing`, whose cleared values must not be filled
        // again.
        if (!_following || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusArgument>());
        // The cached values are filled silently: `stateChanged` comes only with the next change. A
        // value already present came from a signal and is kept.
        if (!_status && properties.contains(kStatus))
            _status = properties.value(kStatus).toString();
        if (!_url && properties.contains(kMetadata))
            _url = trackUrl(properties.value(kMetadata));
    });
}

void MusicAppControl::stopFollowing()
{
    if (!_following)
        return;
    _following = false;
    // The match is removed with the same service, path and slot that `follow` gave, so `_service`
    // must still name the player that was followed.
    _bus.disconnect(_service, kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    delete _watcher;
    _watcher = nullptr;
    _status.reset();
    _url.reset();
}

bool MusicAppControl::absorb(const QVariantMap &properties, const QStringList &invalidated)
{
    bool relevant = false;
    if (properties.contains(kStatus)) {
        const QVariant status = properties.value(kStatus);
        // A status that is not text is stored as an empty text rather than left unset, which would
        // let the GetAll reply fill it.
        _status = status.typeId() == QMetaType::QString ? status.toString() : QString();
        relevant = true;
    } else if (invalidated.contains(kStatus)) {
        _status = QString();
        relevant = true;
    }
    if (properties.contains(kMetadata)) {
        _url = trackUrl(properties.value(kMetadata));
        relevant = true;
    } else if (invalidated.contains(kMetadata)) {
        // This stores a known "no address" in the outer optional. Assigning `std::nullopt` would
        // clear the outer one instead, which means that nothing was reported yet.
        _url = std::optional<QString>();
        relevant = true;
    }
    return relevant;
}

void MusicAppControl::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                        const QStringList &invalidated)
{
    // `absorb` comes last in the condition, so signals of other interfaces leave the cache alone.
    // A change of volume alone emits nothing, while a repeated status does.
    if (!_following || interface != kPlayerInterface || !absorb(changed, invalidated))
        return;
    emit stateChanged(_status.value_or(QString()), _url.value_or(std::nullopt));
}

} // namespace quorvale::host
