#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

// The pre-filled feedback mail: what the application tells about itself, and the mail link.
class FeedbackMail {
public:
    struct About {
        QString version;      // application version, e.g. "1.1.2"
        QString buildNumber;  // e.g. "1010202"
        QString channelLabel; // the distribution channel's label
        QString revision;     // short source revision
        QString platform;     // the environment's platform name
        QString osVersion;    // the operating system's own version text
        QString localeName;   // the current catalogue's locale name
    };

    // The version followed by the build number in parentheses: "1.1.2 (1010202)".
    [[nodiscard]] static QString versionText(const About &about);
    // The information lines at the end of the mail, joined with line breaks.
    [[nodiscard]] static QString infoLines(const About &about);
    // "mailto:" link with subject and body encoded as URI components (blanks as %20, line
    // breaks as %0A), so a mail application shows both exactly as written.
    [[nodiscard]] static QString mailto(const QString &address, const QString &subject, const QString &body);
};

} // namespace quorvale
