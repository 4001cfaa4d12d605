/*
 * Turns a caught failure into one warning in the caller's log category. An exception_ptr is first
 * rethrown to reach the exception itself; the detail then comes from Failure when the object has
 * that base, otherwise from what(), and URLs matched in it are rewritten before the line is
 * written.
 */
#include "core/failure_log.h"

#include "core/failure.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace quorvale {

QString redactedUrl(const QUrl &url)
{
    QString shown = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    if (url.hasQuery()) {
        // The names say what was asked; values may be keys or tokens.
        QStringList items;
        // For example, "?key=1&lang=en#top" ends up as "?key=…&lang=…#…".
        for (const auto &[name, value] : QUrlQuery(url).queryItems())
            items.append(value.isEmpty() ? name : name + QStringLiteral("=…"));
        shown += QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    if (url.hasFragment())
        shown += QStringLiteral("#…");
    return shown;
}

QString redactedText(const QString &text)
{
    static const QRegularExpression urls(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://[^\s"'<>]+)"));
    QString out;
    // End of the last URL handled; the text from here to the next match is copied unchanged.
    qsizetype from = 0;
    for (auto it = urls.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += redactedUrl(QUrl(match.captured(), QUrl::TolerantMode));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

void logCaught(LogCategory category, const QString &doing, const std::exception &failure)
{
    // Failure and std::exception are sibling bases, so it takes a dynamic cast to cross from one
    // to the other.
    const auto *own = dynamic_cast<const Failure *>(&failure);
    const QString detail = own ? own->technicalDetail() : QString::fromUtf8(failure.what());
    const char *kind = own ? kindName(own->kind()) : "unexpected";
    // The three-argument arg fills all places in one pass, so a "%1" inside the detail stays plain
    // text.
    qCWarning(category).noquote()
        << QStringLiteral("%1 failed (%2): %3").arg(doing, QLatin1String(kind), redactedText(detail));
}

void logCaught(LogCategory category, const QString &doing, std::exception_ptr failure)
{
    try {
        // The pointer must not be null, as rethrow_exception requires.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        logCaught(category, doing, e);
    } catch (...) {
        qCWarning(category).noquote() << QStringLiteral("%1 failed with something that is no exception").arg(doing);
    }
}

} // namespace quorvale
