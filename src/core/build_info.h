#pragma once

#include <QString>

namespace quorvale {

// Values fixed when the application is built; none of them is a setting.
struct BuildInfo {
    static inline const QString productName = QStringLiteral("Quorvale");
    static inline const QString version = QStringLiteral("1.1.2");
    static inline const QString buildNumber = QStringLiteral("1010202");
    static inline const QString distributionChannel = QStringLiteral("direct");
    static inline const QString supportAddress = QStringLiteral("support@quorvale.app");
    static inline const QString website = QStringLiteral("https://quorvale.app");
    // Where the phone edition can be had; the mobile apps card links it and shows it as a QR code.
    static inline const QString mobileEditionPage = QStringLiteral("https://quorvale.app/mobile");
    static inline const QString platform = QStringLiteral("linux");

    // Short commit of the sources, seven hexadecimal characters.
    static QString revision();
    // "1.1.2 (1010202)"
    static QString displayVersion() { return version + QStringLiteral(" (") + buildNumber + QLatin1Char(')'); }
    // The running operating system as it names itself ("Debian GNU/Linux 12 (bookworm)"), the one
    // form every report and feedback mail gives after the platform name.
    static QString systemVersion();
};

} // namespace quorvale
