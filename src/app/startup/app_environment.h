#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quorvale {

class AppDatabase;
class HlcClock;
class SecretStore;
class VisionService;

// The long-lived objects of one successful start, from which every service is made. Nothing in it
// is closed or replaced while the application runs; only the device id changes, when a restore
// gives this device a new identity (the clock is the same object, issuing the new id's stamps).
struct AppEnvironment {
    std::shared_ptr<AppDatabase> database;
    QString deviceId;   // 16 lower-case hexadecimal characters when this device made it
    QString deviceName;
    QString platform;   // "linux"
    std::shared_ptr<HlcClock> clock;
    QString imagesDir;
    QString tempDir;    // private to the user (0700)
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<VisionService> vision; // the one vision service of the application
    std::shared_ptr<QNetworkAccessManager> httpClient;
    QString appVersion;

    // What a start may be given instead of the platform's own (tests).
    struct Options {
        QString databasePath;                        // empty: "quorvale.sqlite" in the data folder
        std::shared_ptr<SecretStore> secrets;        // empty: the desktop keychain
        std::function<QString()> hostName;           // empty: the machine's host name
    };

    // Opens the database and builds everything else; throws whatever a step throws.
    static QCoro::Task<std::shared_ptr<AppEnvironment>> initialize(Options options = {});

    // The stored "device.id", or a new one made from a time-ordered id (no dashes, first 16
    // characters) and stored.
    static QCoro::Task<QString> ensureDeviceId(AppDatabase &database);
    // A clock for this device that orders after every field clock already stored: it absorbs the
    // highest stamp kept beside them (StampHighWater), which is worked out from the field clocks
    // once when missing. A damaged stored stamp is skipped, never a reason not to start.
    static QCoro::Task<std::shared_ptr<HlcClock>> restoreClock(AppDatabase &database, QString deviceId);
    // The host name, or the platform name when there is none.
    static QString defaultDeviceName(const std::function<QString()> &hostName = {});
    // A folder for temporary files that only this user can enter; created when missing and made
    // private when it is not. Throws std::runtime_error when that is impossible.
    static QString privateTempDir();
};

} // namespace quorvale
