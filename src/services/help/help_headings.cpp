/*
 * Finds the headings of a Markdown text, gives them anchor slugs, and cuts the text into sections
 * at the same places. Both public functions are callbacks on one line walker, which tracks fenced
 * code and matches headings. That shared walk is what keeps section indexes and heading indexes in
 * step, so a change to heading detection belongs in the walker or its pattern.
 */
#include "services/help/help_headings.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace quorvale {
namespace {

const QRegularExpression &headingPattern()
{
    // "## Setup ##" gives "##" as group 1 and "Setup" as group 2, because the lazy group leaves
    // closing marks and blanks to the tail. "#Setup" is no heading, as a space or tab must follow
    // the marks.
    static const QRegularExpression pattern(QStringLiteral("^ {0,3}(#{1,6})[ \\t]+(.*?)[ \\t#]*$"));
    return pattern;
}

bool isFence(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(line).mid(start);
    return rest.startsWith(u"```") || rest.startsWith(u"~~~");
}

QStringList linesOf(QString markdown)
{
    markdown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return markdown.split(QLatin1Char('\n'));
}

// Calls `visit` for every line with the heading match of that line, which is only valid outside
// fenced code. Both the headings and the sections walk a text this way, so their indexes agree.
void walkLines(const QString &markdown, const std::function<void(const QString &, const QRegularExpressionMatch *)> &visit)
{
    bool inCode = false;
    for (const QString &line : linesOf(markdown)) {
        if (isFence(line)) {
            inCode = !inCode;
            // The fence line is still visited, so a section keeps it in its text.
            visit(line, nullptr);
            continue;
        }
        if (inCode) {
            visit(line, nullptr);
            continue;
        }
        const QRegularExpressionMatch match = headingPattern().match(line);
        visit(line, match.hasMatch() ? &match : nullptr);
    }
}

QString cleanHeadingText(QString text)
{
    static const QRegularExpression link(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
    // An image inside a link needs the second pass: "[![a](b)](c)" becomes "![a](c)" in the first
    // and "a" in the second.
    for (int pass = 0; pass < 2; ++pass) {
        text.replace(link, QStringLiteral("\\1"));
        text.remove(QLatin1Char('`'));
        text.remove(QLatin1Char('*'));
        text = text.trimmed();
    }
    return text;
}

QString slugBase(const QString &text)
{
    static const QRegularExpression dropped(QStringLiteral("[^\\p{L}\\p{M}\\p{N}\\p{Pc}\\- ]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString slug = text.toLower();
    // Removing a character leaves the spaces around it, and each of them becomes a hyphen: "A & B"
    // ends as "a--b".
    slug.remove(dropped);
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    return slug;
}

} // namespace

QList<HelpHeading> helpHeadings(const QString &markdown)
{
    QList<HelpHeading> headings;
    QHash<QString, int> seen;
    walkLines(markdown, [&](const QString &, const QRegularExpressionMatch *match) {
        if (!match)
            return;
        const QString base = slugBase(cleanHeadingText(match->captured(2)));
        // Counted by base slug, so three headings "Setup" get "setup", "setup-1" and "setup-2".
        const int repeats = seen.value(base, 0);
        seen.insert(base, repeats + 1);
        const QString slug = repeats == 0 ? base : base + QLatin1Char('-') + QString::number(repeats);
        headings.append({int(match->capturedLength(1)), slug});
    });
    return headings;
}

QList<HelpSection> splitHelpSections(const QString &markdown)
{
    QList<HelpSection> sections;
    HelpSection running;
    int nextHeading = 0;
    const auto finish = [&sections](HelpSection &section) {
        section.text = section.text.trimmed();
        if (section.heading || !section.text.isEmpty())
            sections.append(section);
    };
    walkLines(markdown, [&](const QString &line, const QRegularExpressionMatch *match) {
        if (match) {
            finish(running);
            running = HelpSection{nextHeading++, {}};
        }
        // Runs after the switch to a new section, so the heading line opens its own section's
        // text.
        running.text += line + QLatin1Char('\n');
    });
    // No later heading closes the last section, so it is finished here; an empty text ends with no
    // sections.
    finish(running);
    return sections;
}

} // namespace quorvale
