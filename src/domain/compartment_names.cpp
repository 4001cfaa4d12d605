/*
 * Recognises default compartment names by matching a name against one pattern per interface
 * language, each built from that language's own catalogue message. The letter code found this way
 * lets a name be shown in another language or compared without regard to language.
 */
#include "domain/compartment_names.h"

#include "core/normalize.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>

namespace quorvale {

namespace {

// The catalogue text around the letter code, trimmed, with blanks made optional.
QString patternPart(const QString &text)
{
    QStringList words = text.trimmed().split(u' ');
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return words.join(QStringLiteral("\\s*"));
}

const QList<QRegularExpression> &defaultNamePatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        // A NUL stands in for the letter code, so its place in the finished message can be found
        // wherever the language puts it.
        const QString marker(QChar(0));
        for (const char *language : {"en", "de", "fr", "es", "ja"}) {
            const QString filled = lookupAppLocalizations(QString::fromLatin1(language)).appDefaultCompartmentName(marker);
            const qsizetype at = filled.indexOf(marker);
            const QString prefix = at < 0 ? filled : filled.left(at);
            const QString suffix = at < 0 ? QString() : filled.mid(at + 1);
            // The pattern is anchored at both ends and case-sensitive: "Fach AB" gives "AB", while
            // "Fach ABCD" and "Fach a" match nothing and count as chosen names.
            list.append(QRegularExpression(QStringLiteral("^\\s*") + patternPart(prefix)
                                               + QStringLiteral("\\s*([A-Z]{1,3})\\s*") + patternPart(suffix)
                                               + QStringLiteral("\\s*$"),
                                           QRegularExpression::UseUnicodePropertiesOption));
        }
        return list;
    }();
    return patterns;
}

} // namespace

std::optional<QString> defaultCompartmentLetter(const QString &name)
{
    for (const QRegularExpression &pattern : defaultNamePatterns()) {
        const auto match = pattern.match(name);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

QString compartmentDisplayName(const QString &name, const AppLocalizations &l10n)
{
    const auto letter = defaultCompartmentLetter(name);
    return letter ? l10n.appDefaultCompartmentName(*letter) : name;
}

QString compartmentNameKey(const QString &name)
{
    const auto letter = defaultCompartmentLetter(name);
    // "Fach A" and "Case A" both get the key ending in "default:A" and so compare equal.
    return letter ? QChar(0) + QStringLiteral("default:") + *letter : normalizeText(name);
}

} // namespace quorvale
