/*
 * Turns track lists into editable text and reads such text back. parseTracklist works in passes:
 * each line becomes a side header or a LineEntry, then the entries as a whole decide whether two
 * lines make one track and which of the two holds the title. PendingTracks are built from that,
 * and only with all of them known are positions renumbered and titles in capitals recased. The
 * regular expressions are shared through patterns() and built by pattern(), which widens their
 * white space.
 */
#include "features/album/tracklist_text.h"

#include "services/metadata/value_parsers.h"

#include <QRegularExpression>
#include <QSet>

#include <variant>

namespace quorvale {
namespace {

// The patterns keep the meaning they have in ECMAScript: `\d` and `\b` stay ASCII (no Unicode
// properties), and every `\s` stands for the whole class of white space that ECMAScript takes,
// which PCRE's `\s` alone does not (no-break, ideographic and the typographic spaces).
const QString kWhiteSpace = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");

QRegularExpression pattern(QString source, bool caseless = false)
{
    // The replacement is itself a bracketed class, so a pattern must not use \s inside brackets.
    source.replace(QStringLiteral("\\s"), kWhiteSpace);
    return QRegularExpression(source, caseless ? QRegularExpression::CaseInsensitiveOption
                                               : QRegularExpression::NoPatternOption);
}

struct Patterns {
    QRegularExpression sideHeader = pattern(
        QStringLiteral(R"(^(?:(?:side|seite)\s*[-\x{2013}:]?\s*([a-h1-8]|one|two|three|four|eins|zwei|drei|vier))"
                       R"(|([a-h])\s*[-\x{2013}]?\s*(?:side|seite))\s*:?$)"),
        true);
    // Takes A1, B2a, 12, 1-03 or 2.4 when a dot, a closing bracket, a dash or colon with a blank
    // after it, or a blank follows. It also takes short words, such as the My of My Song, which
    // parseLine sorts out.
    QRegularExpression positionAtStart = pattern(QStringLiteral(
        R"(^\s*((?:[A-Za-z]{1,2}\d{0,2}[a-z]?)|(?:\d{1,3}(?:[-.]\d{1,3})?[a-z]?))(?:[.)]|\s*[-\x{2013}:]\s|\s)\s*)"));
    // Needs white space in front; takes 3:45, (3:45) and 1:02:03.
    QRegularExpression durationAtEnd = pattern(QStringLiteral(R"(\s+\(?(\d{1,2}:\d{2}(?::\d{2})?)\)?\s*$)"));
    QRegularExpression pureNumber = pattern(QStringLiteral(R"(^\d{1,3}$)"));
    QRegularExpression initials = pattern(QStringLiteral(R"((?:^|\s)[A-Z]\.(?:\s|$))"));
    QRegularExpression creditWords = pattern(QStringLiteral(R"(\b(words|music|lyrics|text|musik|arr\.|written)\b)"), true);
    QRegularExpression wholeParentheses = pattern(QStringLiteral(R"(^\(.*\)$)"));
    QRegularExpression digit = pattern(QStringLiteral(R"(\d)"));
    QRegularExpression singleCapital = pattern(QStringLiteral(R"(^[A-Z]$)"));
    QRegularExpression nonLetters = pattern(QStringLiteral(R"([^A-Za-z\x{C0}-\x{D6}\x{D8}-\x{F6}\x{F8}-\x{FF}])"));
    QRegularExpression cleanStart = pattern(QStringLiteral(R"(^[-\x{2013}:|]\s*)"));
    QRegularExpression cleanEnd = pattern(QStringLiteral(R"(\s*[|]\s*$)"));
    QRegularExpression blanks = pattern(QStringLiteral(R"(\s+)"));
    // A final dot is left in place so that "vs." is still found among the small words.
    QRegularExpression wordEdges = pattern(QStringLiteral(R"(^[^a-z0-9\x{E0}-\x{FF}]+|[^a-z0-9\x{E0}-\x{FF}.]+$)"));
    QRegularExpression roman = pattern(QStringLiteral(R"(^[IVX]{2,}$)"));
    // Matches what is not an ASCII letter; removing the matches leaves the letters.
    QRegularExpression lettersOnly = pattern(QStringLiteral(R"([^A-Za-z])"));
    QRegularExpression firstLetter = pattern(QStringLiteral(R"([a-z\x{E0}-\x{FF}0-9])"));
};

const Patterns &patterns()
{
    // Built on the first call and then kept, so the expressions are compiled once rather than for
    // each line.
    static const Patterns compiled;
    return compiled;
}

const QSet<QString> &smallWords()
{
    static const QSet<QString> words{
        QStringLiteral("a"),  QStringLiteral("an"), QStringLiteral("the"), QStringLiteral("and"),
        QStringLiteral("but"), QStringLiteral("or"), QStringLiteral("nor"), QStringLiteral("for"),
        QStringLiteral("of"), QStringLiteral("to"), QStringLiteral("in"),  QStringLiteral("on"),
        QStringLiteral("at"), QStringLiteral("by"), QStringLiteral("as"),  QStringLiteral("vs"),
        QStringLiteral("vs."), QStringLiteral("via")};
    return words;
}

bool isWhiteSpace(QChar c)
{
    // These are the code points of kWhiteSpace. Both must change together, or trimming and
    // matching would disagree about where a text starts and ends.
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

// Trimming by the same white space the patterns take.
QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpace(text.at(start)))
        ++start;
    while (end > start && isWhiteSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool matches(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

bool holdsDigit(const QString &position)
{
    return matches(patterns().digit, position);
}

QString withoutFirst(QString text, const QRegularExpression &re)
{
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        text.remove(m.capturedStart(), m.capturedLength());
    return text;
}

// Drops one leading dash, colon or bar and one trailing bar, then shrinks each run of white space
// to a blank: "- Us  and Them |" gives "Us and Them". The leading sign is found only at the very
// start, so the text should come in trimmed.
QString clean(const QString &text)
{
    QString cleaned = withoutFirst(withoutFirst(text, patterns().cleanStart), patterns().cleanEnd);
    cleaned.replace(patterns().blanks, QStringLiteral(" "));
    return trimmed(cleaned);
}

// Looks at ASCII and Latin-1 letters only: "99 LUFTBALLONS" counts as capitals, while "1999" has
// no letters and does not.
bool allCaps(const QString &text)
{
    QString letters = text;
    letters.remove(patterns().nonLetters);
    return letters.size() >= 2 && letters == letters.toUpper() && letters != letters.toLower();
}

// Hours are not split off: 68 gives 1:08 and 3725 gives 62:05.
QString minutesText(int seconds)
{
    return QString::number(seconds / 60) + QLatin1Char(':') + QString::number(seconds % 60).rightJustified(2, u'0');
}

struct LineEntry {
    QString position;
    QString title;
    // In "J. Smith" the J is taken for a position and the title is just "Smith"; this field still
    // has the initial that creditScore looks for.
    QString whole; // the cleaned line before its position was taken off
    std::optional<int> duration;
};

struct SideHeader {
    // Counted from 0: side A, side 1 and side one are all 0.
    int side;
};

using Entry = std::variant<LineEntry, SideHeader>;

struct PendingTrack {
    std::optional<int> duration;
    QString position;
    std::optional<int> side;
    QString title;
};

// For "2. Money 6:22" the duration is cut off first, then whole is "2. Money", the position "2"
// and the title "Money". Gives nothing when cleaning leaves no text at all, as for a lone dash.
std::optional<LineEntry> parseLine(QString line)
{
    const Patterns &p = patterns();
    std::optional<int> duration;
    if (const QRegularExpressionMatch m = p.durationAtEnd.match(line); m.hasMatch()) {
        duration = parseDuration(m.captured(1));
        line = trimmed(line.left(m.capturedStart()));
    }
    const QString whole = clean(line);
    QString position;
    // A match that uses up the line would leave no title, so a line such as "1." stays text.
    if (const QRegularExpressionMatch m = p.positionAtStart.match(line); m.hasMatch() && m.capturedEnd() < line.size()) {
        const QString candidate = m.captured(1);
        // "My" in "My Song" fits the pattern but has no digit and is not a single capital, so it
        // stays in the title.
        if (holdsDigit(candidate) || matches(p.singleCapital, candidate)) {
            position = candidate;
            line = trimmed(line.mid(m.capturedEnd()));
        }
    }
    const QString title = clean(line);
    if (title.isEmpty() && whole.isEmpty())
        return std::nullopt;
    return LineEntry{position, title, whole, duration};
}

int sideIndex(const QRegularExpressionMatch &header)
{
    static const QHash<QString, int> words{{QStringLiteral("one"), 0},  {QStringLiteral("eins"), 0},
                                           {QStringLiteral("two"), 1},  {QStringLiteral("zwei"), 1},
                                           {QStringLiteral("three"), 2}, {QStringLiteral("drei"), 2},
                                           {QStringLiteral("four"), 3}, {QStringLiteral("vier"), 3}};
    // Group 1 is set for "Side B", group 2 for "B-Side". Headers match in either case, so the key
    // is lowered before the lookup and the arithmetic: "b" gives 1, and the digit 3 gives 2.
    const QString key = (header.capturedStart(1) >= 0 ? header.captured(1) : header.captured(2)).toLower();
    if (const auto it = words.constFind(key); it != words.cend())
        return it.value();
    const QChar c = key.at(0);
    return c.isDigit() ? c.digitValue() - 1 : c.unicode() - u'a';
}

// A pair is a line with a digit in its position followed by one without. At least two pairs are
// needed, and one odd line is tolerated for every three pairs: 3 pairs and 1 single pass, 2 pairs
// and 1 single do not.
bool pairedLayout(const QList<const LineEntry *> &lines)
{
    int pairs = 0;
    int singles = 0;
    for (qsizetype i = 0; i < lines.size();) {
        if (holdsDigit(lines[i]->position) && i + 1 < lines.size() && !holdsDigit(lines[i + 1]->position)) {
            ++pairs;
            i += 2;
        } else {
            ++singles;
            ++i;
        }
    }
    return pairs >= 2 && 3 * singles <= pairs;
}

// Higher means more like credits: "J. Smith / K. Jones" scores 4, for the slash and the initials,
// while the title "MONEY" scores -2 for its capitals.
int creditScore(const QString &text)
{
    const Patterns &p = patterns();
    int score = 0;
    if (text.contains(QLatin1Char('/')))
        score += 2;
    if (matches(p.initials, text))
        score += 2;
    if (matches(p.wholeParentheses, text))
        score += 2;
    if (matches(p.creditWords, text))
        score += 2;
    if (allCaps(text))
        score -= 2;
    return score;
}

// A line and the one after it that form one track of a two-line layout; null otherwise.
const LineEntry *pairedNext(const QList<Entry> &entries, qsizetype i)
{
    const auto *line = std::get_if<LineEntry>(&entries[i]);
    if (!line || i + 1 >= entries.size() || !holdsDigit(line->position))
        return nullptr;
    const auto *next = std::get_if<LineEntry>(&entries[i + 1]);
    return next && !holdsDigit(next->position) ? next : nullptr;
}

bool creditsFirst(const QList<Entry> &entries)
{
    int first = 0;
    int second = 0;
    for (qsizetype i = 0; i + 1 < entries.size();) {
        if (const LineEntry *next = pairedNext(entries, i)) {
            first += creditScore(std::get<LineEntry>(entries[i]).title);
            // The second line is judged whole, so initials that were taken for a position still
            // count.
            second += creditScore(next->whole);
            i += 2;
        } else {
            ++i;
        }
    }
    // On a tie the numbered line is taken as the title.
    return first > second;
}

// Gives one position per track, in the same order. The numbers 1, 2, 1, 2 become A1, A2, B1, B2 on
// vinyl and 1-01, 1-02, 2-01, 2-02 on other media; without a restart or a side header they stay as
// they are.
QStringList sidePositions(const QList<PendingTrack> &tracks, MediaType medium)
{
    QStringList positions;
    bool anySide = false;
    bool lettered = false;
    for (const PendingTrack &track : tracks) {
        positions.append(track.position);
        anySide = anySide || track.side.has_value();
        lettered = lettered || (!track.position.isEmpty() && !matches(patterns().pureNumber, track.position));
    }
    // One position such as A1 or 1-03 is enough to keep all of them as typed. Past this point each
    // is empty or a number of up to three digits, so toInt can rely on that.
    if (lettered)
        return positions;
    bool restarts = false;
    std::optional<int> previous;
    for (const QString &position : std::as_const(positions)) {
        if (position.isEmpty())
            continue;
        const int n = position.toInt();
        if (previous && n <= *previous)
            restarts = true;
        previous = n;
    }
    if (!restarts && !anySide)
        return positions;

    int side = 0;
    std::optional<int> headerSide;
    previous.reset();
    int count = 0;
    QStringList renumbered;
    for (const PendingTrack &track : tracks) {
        // A new header sets the side itself. Clearing previous keeps the restart of the numbers
        // below the header from moving on by one more side.
        if (track.side && track.side != headerSide) {
            side = *track.side;
            headerSide = track.side;
            count = 0;
            previous.reset();
        }
        const std::optional<int> n = track.position.isEmpty() ? std::nullopt : std::optional(track.position.toInt());
        if (n && previous && *n <= *previous) {
            ++side;
            count = 0;
        }
        ++count;
        // A track without a number takes its place in the count since the side began: after a
        // track 1 it is shown as 2.
        const int shown = n.value_or(count);
        renumbered.append(medium == MediaType::vinyl
                              ? QChar(char16_t(u'A' + side)) + QString::number(shown)
                              : QString::number(side + 1) + QLatin1Char('-') +
                                    QString::number(shown).rightJustified(2, u'0'));
        if (n)
            previous = n;
    }
    return renumbered;
}

} // namespace

QString formatTracklist(const QList<TrackInfo> &tracks)
{
    QStringList lines;
    for (const TrackInfo &track : tracks) {
        QStringList parts;
        if (!track.position.isEmpty())
            parts.append(track.position);
        parts.append(track.title);
        // A duration of 0 is still written, as 0:00; only an unset one is left out.
        if (track.durationSec)
            parts.append(minutesText(*track.durationSec));
        lines.append(parts.join(QStringLiteral("  ")));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<TrackInfo> parseTracklist(const QString &text, MediaType medium)
{
    QList<Entry> entries;
    QList<const LineEntry *> lines;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        // Trimming also takes the carriage return of Windows line ends. Blank lines are skipped,
        // so they do not part the two lines of a pair.
        const QString line = trimmed(raw);
        if (line.isEmpty())
            continue;
        if (const QRegularExpressionMatch header = patterns().sideHeader.match(line); header.hasMatch())
            entries.append(SideHeader{sideIndex(header)});
        else if (std::optional<LineEntry> entry = parseLine(line))
            entries.append(std::move(*entry));
    }
    // The pointers are collected only now because appending to entries may move its elements;
    // entries must not change from here on.
    for (const Entry &entry : std::as_const(entries)) {
        if (const auto *line = std::get_if<LineEntry>(&entry))
            lines.append(line);
    }
    const bool paired = pairedLayout(lines);
    const bool credits = paired && creditsFirst(entries);

    QList<PendingTrack> pending;
    std::optional<int> side;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (const auto *header = std::get_if<SideHeader>(&entries[i])) {
            side = header->side;
            continue;
        }
        const LineEntry &line = std::get<LineEntry>(entries[i]);
        if (const LineEntry *next = paired ? pairedNext(entries, i) : nullptr) {
            // The duration may stand on either line, and the first line's wins. The text of the
            // credits line is dropped.
            pending.append({line.duration ? line.duration : next->duration, line.position, side,
                            credits ? next->whole : line.title});
            ++i;
        } else if (!line.title.isEmpty()) {
            // Outside a pair, a line with a position but no title gives no track.
            pending.append({line.duration, line.position, side, line.title});
        }
    }

    const QStringList positions = sidePositions(pending, medium);
    // Titles are recased only when there are at least two and all are in capitals, so one
    // mixed-case title, or one like "1999", leaves the whole list as typed.
    const bool caseTitles = pending.size() >= 2 &&
                            std::all_of(pending.cbegin(), pending.cend(), [](const PendingTrack &t) { return allCaps(t.title); });
    QList<TrackInfo> tracks;
    // positions has exactly one element for each pending track, so one index serves both.
    for (qsizetype i = 0; i < pending.size(); ++i)
        tracks.append({positions.at(i), caseTitles ? titleCase(pending[i].title) : pending[i].title, pending[i].duration, {}});
    return tracks;
}

QString titleCase(const QString &title)
{
    const Patterns &p = patterns();
    QStringList words = title.split(p.blanks);
    const qsizetype n = words.size();
    for (qsizetype i = 0; i < n; ++i) {
        QString letters = words[i];
        letters.remove(p.lettersOnly);
        // "XIV)" is kept because its letters are all I, V or X. A lone "I" does not match, yet
        // comes out as "I" from the steps below.
        if (matches(p.roman, letters))
            continue;
        const QString lower = words[i].toLower();
        QString core = lower;
        core.remove(p.wordEdges);
        // The core decides, but the word keeps its punctuation: "OF," in mid-title becomes "of,".
        if (i > 0 && i < n - 1 && smallWords().contains(core)) {
            words[i] = lower;
            continue;
        }
        // Punctuation before the first letter is passed over, so "(LIVE" gives "(Live". A digit
        // counts as that letter, so "7TH" gives "7th" and not "7Th".
        const QRegularExpressionMatch first = p.firstLetter.match(lower);
        words[i] = first.hasMatch() ? lower.left(first.capturedStart()) + first.captured().toUpper() +
                                          lower.mid(first.capturedEnd())
                                    : lower;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace quorvale
