/*
 * Turns the link targets written in help chapters into something the help screen can act on.
 * HelpLinkTarget::parse sorts a target into an outside address, a chapter file or an anchor, and
 * resolveHelpAnchor then finds the heading an anchor means. Neither keeps state, and both report a
 * target they cannot use as none.
 */
#include "services/help/help_links.h"

#include <QStringDecoder>

namespace quorvale {
namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Percent-decoding of a URI component into UTF-8; none when an escape is malformed or the bytes
// are no valid UTF-8.
std::optional<QString> decodeComponent(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            const qsizetype start = i;
            // Takes the whole run up to the next percent sign at once, so a surrogate pair is
            // converted to UTF-8 as one character.
            while (i + 1 < text.size() && text.at(i + 1) != QLatin1Char('%'))
                ++i;
            bytes += text.mid(start, i - start + 1).toUtf8();
            continue;
        }
        // An escape needs two more characters: "%41" passes with size 3, "%4" fails because 0 + 2
        // >= 2.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text.at(i + 1));
        const int low = hexValue(text.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195. Bytes are gathered first and decoded together, since a
        // character such as "%C3%A4" spans several escapes.
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens on assignment to the QString, so hasError() has to be asked
    // afterwards.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool isExternal(const QString &text)
{
    const QString lower = text.toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
           || lower.startsWith(QLatin1String("mailto:"));
}

} // namespace

std::optional<HelpLinkTarget> HelpLinkTarget::parse(const std::optional<QString> &target)
{
    if (!target)
        return std::nullopt;
    const QString text = target->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Tested before the split at "#", so a web address keeps its own fragment.
    if (isExternal(text)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return HelpLinkTarget{std::nullopt, std::nullopt, url};
    }
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString path = hash < 0 ? text : text.left(hash);
    const QString fragment = hash < 0 ? QString() : text.mid(hash + 1);
    std::optional<QString> anchor;
    // A fragment that does not decode is used as written. "setup.md#" has an empty fragment and
    // links to the chapter without an anchor.
    if (!fragment.isEmpty())
        anchor = decodeComponent(fragment).value_or(fragment);
    if (path.isEmpty()) {
        if (!anchor)
            return std::nullopt;
        return HelpLinkTarget{std::nullopt, anchor, std::nullopt};
    }
    const QString segment = helpTopicFileOf(path);
    if (!segment.toLower().endsWith(QLatin1String(".md")))
        return std::nullopt;
    return HelpLinkTarget{segment, anchor, std::nullopt};
}

std::optional<int> resolveHelpAnchor(const QString &anchor, const std::optional<QList<HelpHeading>> &englishHeadings,
                                     const QList<HelpHeading> &headings)
{
    // Slugs are built in lower case, so the anchor has to be folded before comparing.
    const QString wanted = anchor.toLower();
    if (englishHeadings) {
        for (qsizetype i = 0; i < englishHeadings->size(); ++i) {
            if (englishHeadings->at(i).slug != wanted)
                continue;
            if (i < headings.size() && headings.at(i).level == englishHeadings->at(i).level)
                return int(i);
            // Only the first English match counts. If the displayed chapter has no heading of that
            // level at that index, its own slugs decide.
            break;
        }
    }
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (headings.at(i).slug == wanted)
            return int(i);
    }
    return std::nullopt;
}

} // namespace quorvale
