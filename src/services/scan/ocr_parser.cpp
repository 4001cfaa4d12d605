/*
 * Reads title lines, catalogue numbers, barcodes and a record label out of recognised cover text,
 * and measures how well a release fits that text. analyzeOcr is the main path: it looks for the
 * label first, because the label decides which lines are titles and how loosely numbers are read,
 * and then fills an OcrAnalysis. ocrSupport compares an artist and title with that analysis, by
 * words over the whole text and then against the largest lines. guessArtistTitle works on title
 * lines alone. Comparisons use normalised text, so case and punctuation matter little.
 */
#include "services/scan/ocr_parser.h"

#include "core/normalize.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvale {

namespace {

// The patterns keep their ECMAScript meaning: without Unicode properties QRegularExpression's \d,
// \w and \b are ASCII, as there. ECMAScript's \s also takes the Unicode blanks, which PCRE's does
// not, so it is spelled out (kSpaces inside a class, kSpace on its own).
#define QV_SPACES "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"
// These are macros because QStringLiteral needs a literal, so the blanks can be joined in only by
// literal concatenation.
#define QV_SPACE "[" QV_SPACES "]"

// Matches one, two and three digits parted by blanks, as in "8 55 123". The look-around rejects
// the group inside a longer row of numbers, a date or a price: "1 8 55 123" and "8 55 123 4" give
// nothing.
const QRegularExpression &gdrCatno()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\d.,/:]|\\d )(\\d) (\\d\\d) (\\d{3})(?![\\d.,/:]| \\d)"));
    return re;
}

// The same shape with optional blanks, so "855123" matches too. Any free six-digit number fits,
// which is why analyzeOcr allows it only once a label was found.
const QRegularExpression &gdrCatnoLoose()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\d.,/:]|\\d )(\\d) ?(\\d\\d) ?(\\d{3})(?![\\d.,/:]| \\d)"));
    return re;
}

const QRegularExpression &numericCatno()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\d.,/:])(\\d{4} \\d{3})(?![\\d.,/:])"));
    return re;
}

// An optional digit, one or two groups of letters, then up to four groups of digits and an
// optional letter suffix, as in "ABC 123-4". Only capitals match, so the line must be upper-cased
// first.
const QRegularExpression &catnoPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "\\b(\\d?[A-Z]{1,6}(?:[" QV_SPACES ".\\-]?[A-Z]{1,3})?[" QV_SPACES ".\\-]?\\d{1,7}(?:[" QV_SPACES
        ".\\-]\\d{1,6}){0,3}(?:[" QV_SPACES ".\\-]?[A-Z]{1,2})?)\\b"));
    return re;
}

// Compared with the whole normalised line, so these words are harmless inside a longer title.
const QStringList kNoiseWords = {"lp",    "cd",   "ep", "a",  "b",   "33", "45",
                                 "side", "stereo", "mono", "tm", "ddr", "gdr"};

// Sought anywhere in the normalised line, so one phrase drops the whole line; new entries must be
// lower case and specific enough not to occur in titles.
const QStringList kNoisePhrases = {
    "stereo", "mono", "long play", "long playing", "high fidelity", "hi fi", "rpm", "side a", "side b",
    "side one", "side two", "made in", "printed in", "manufactured", "distributed", "marketed",
    "all rights reserved", "unauthorised", "unauthorized", "copyright", "digitally remastered", "remastered",
    "compact disc", "digital audio", "parental advisory", "explicit content", "www", "http", "180 gram",
    "180g", "limited edition", "gatefold", "includes", "bonus track", "original sound", "deluxe edition",
    "audiophile", "vinyl", "disc 1", "disc 2", "deutsche schallplatten", "veb "};

// Words that often stand before a number without being part of a catalogue number. They are
// compared in capitals with the letters at the start of a candidate.
const QStringList kExcludedPrefixes = {"AMIGA", "ETERNA", "LITERA", "AURORA", "NOVA", "RPM",  "SIDE", "TRACK",
                                       "DISC",  "CD",     "LP",     "NO",     "NR",   "VOL",  "TEL",  "ISBN",
                                       "ISRC",  "GEMA",   "BIEM",   "STEREO", "MONO", "PART", "OP",   "BWV",
                                       "KV",    "A",      "B",      "C",      "D"};

const QStringList kMonths = {"JAN",     "JANUAR", "JANUARY", "FEB",  "FEBRUAR", "FEBRUARY", "MAR",       "MÄR",
                             "MRZ",     "MÄRZ",   "MARZ",    "MARCH", "APR",    "APRIL",    "MAI",       "MAY",
                             "JUN",     "JUNI",   "JUNE",    "JUL",  "JULI",    "JULY",     "AUG",       "AUGUST",
                             "SEP",     "SEPT",   "SEPTEMBER", "OKT", "OCT",    "OKTOBER",  "OCTOBER",   "NOV",
                             "NOVEMBER", "DEZ",   "DEC",     "DEZEMBER", "DECEMBER"};

const QStringList kStopWords = {"the", "a", "an", "and", "of", "die", "der", "das", "und", "le", "la", "les"};

// The order decides when several of these are printed, as the first one found wins. NOVA is
// handled apart in detectRecordLabel because it needs further proof.
const QStringList kLabels = {"AMIGA", "ETERNA", "LITERA", "AURORA"};

// Removing the blanks makes a name comparable even when the recognition joined or split its words.
QString squashed(const QString &text)
{
    return normalizeText(text).remove(u' ');
}

QStringList wordsOf(const QString &normalized)
{
    return normalized.split(u' ', Qt::SkipEmptyParts);
}

bool isNoise(const QString &line)
{
    const QString norm = normalizeText(line);
    if (norm.size() < 2 || kNoiseWords.contains(norm))
        return true;
    for (const QString &phrase : kNoisePhrases)
        if (norm.contains(phrase))
            return true;
    static const QRegularExpression letter(QStringLiteral("[A-Za-zÀ-ÿ]"));
    qsizetype letters = 0;
    for (auto it = letter.globalMatch(line); it.hasNext(); it.next())
        ++letters;
    // At least two letters are needed, which also keeps the length below from being zero.
    if (letters < 2)
        return true;
    const qsizetype length = QString(line).remove(u' ').size();
    // Letters must make up half of the line without its blanks: "AB 1234" has 2 of 6 and is
    // dropped.
    return double(letters) / double(length) < 0.5;
}

QString cleanTitleLine(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("[®©℗™•·|_]+"));
    static const QRegularExpression spaces(QStringLiteral(QV_SPACE "+"));
    static const QRegularExpression edges(QStringLiteral("^[\\-–—:,." QV_SPACES "]+|[\\-–—:,." QV_SPACES "]+$"));
    QString cleaned = text;
    // Marks become blanks instead of vanishing, so words on both sides stay apart. This must come
    // first, because the next two steps collapse and trim the blanks it leaves: "• Title ™ –" ends
    // as "Title".
    cleaned.replace(marks, QStringLiteral(" "));
    cleaned.replace(spaces, QStringLiteral(" "));
    cleaned.replace(edges, QString());
    return cleaned.trimmed();
}

bool matchesAnyWord(const QString &word, const QStringList &words)
{
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return tokenMatches(word, w); });
}

// Tokenised words of at least two characters that are not stop words.
QStringList significant(const QString &text)
{
    QStringList words;
    for (const QString &word : tokenize(text))
        if (word.size() >= 2 && !kStopWords.contains(word))
            words.append(word);
    return words;
}

// The letters of the word a catalogue-number candidate starts in: the pattern's ASCII word
// boundary lets a match begin after a letter such as "Ä", so the letters before it belong to the
// same word.
QString wholeLeadingWord(const QString &upperLine, qsizetype start, const QString &prefix)
{
    // Start must be an index into this same upper-cased line. In "MÄRZ 1975" the match begins at
    // "RZ", and stepping back over "MÄ" gives "MÄRZ", which the month list knows.
    qsizetype begin = start;
    while (begin > 0 && upperLine.at(begin - 1).isLetter())
        --begin;
    return upperLine.mid(begin, start - begin) + prefix;
}

} // namespace

QSet<QString> OcrAnalysis::tokens() const
{
    QSet<QString> set;
    // Splitting at blanks is enough because analyzeOcr stores the text normalised. Single
    // characters are dropped, as they would match too easily.
    for (const QString &word : text.split(u' '))
        if (word.size() > 1)
            set.insert(word);
    return set;
}

QStringList OcrAnalysis::searchQueries() const
{
    QStringList proposals;
    // The two largest lines together are proposed first, since they often hold artist and title.
    // Lines "Foo", "Bar" and "Baz" give "Foo Bar", "Foo", "Bar" and "Baz"; callers that take only
    // the first few rely on this order.
    if (titleLines.size() >= 2)
        proposals.append(titleLines.at(0) + u' ' + titleLines.at(1));
    proposals.append(titleLines.mid(0, 3));
    QStringList queries;
    for (const QString &proposal : proposals) {
        const QString query = proposal.trimmed();
        const bool seen = std::any_of(queries.begin(), queries.end(),
                                      [&](const QString &q) { return q.compare(query, Qt::CaseInsensitive) == 0; });
        if (query.size() >= 2 && !seen)
            queries.append(query);
    }
    return queries.mid(0, 4);
}

// Every typed line gets the same fixed values, so the stable sort in analyzeOcr keeps typed lines
// in the order they were given.
OcrLine typedLine(const QString &text)
{
    return OcrLine{text, 1.0, 0.1, 0.0};
}

// Titles come from the first list only; the label, numbers, barcodes and full text are read from
// both lists.
OcrAnalysis analyzeOcr(const QList<OcrLine> &lines, const QList<OcrLine> &extra)
{
    // Doubtful and noisy lines are left out only as titles. They still feed the other searches,
    // since a line of digits is noise here but may be a barcode.
    QList<OcrLine> candidates;
    for (const OcrLine &line : lines)
        if (line.confidence >= 0.3 && !isNoise(line.text))
            candidates.append(line);
    // Larger print comes first, and the smaller y decides between equal heights, so titleLines
    // begins with the most prominent text.
    std::stable_sort(candidates.begin(), candidates.end(), [](const OcrLine &a, const OcrLine &b) {
        return a.height != b.height ? a.height > b.height : a.y < b.y;
    });

    QStringList texts;
    for (const QList<OcrLine> *list : {&lines, &extra})
        for (const OcrLine &line : *list)
            texts.append(line.text);

    OcrAnalysis analysis;
    analysis.label = detectRecordLabel(texts);
    // Matches a line that holds nothing but the label, with or without "quartett", so that the
    // label's name is not taken for a title.
    const std::optional<QRegularExpression> labelLine =
        analysis.label ? std::optional(QRegularExpression(QStringLiteral("^") + analysis.label->toLower() + QStringLiteral("( quartett)?$")))
                       : std::nullopt;
    QStringList keptNorms;
    for (const OcrLine &line : candidates) {
        if (analysis.titleLines.size() >= 4)
            break;
        const QString cleaned = cleanTitleLine(line.text);
        const QString norm = normalizeText(cleaned);
        // Repeats are recognised in normalised form, so the same title printed in capitals and in
        // small letters takes one of the four places.
        if (cleaned.size() < 2 || (labelLine && labelLine->match(norm).hasMatch()) || keptNorms.contains(norm))
            continue;
        analysis.titleLines.append(cleaned);
        keptNorms.append(norm);
    }
    // A known label makes six-digit numbers without blanks believable, so the loose form is used.
    analysis.catalogNumbers = extractCatalogNumbers(texts, analysis.label.has_value());
    analysis.barcodes = extractBarcodes(texts);
    analysis.text = normalizeText(texts.join(u' '));
    analysis.lineCount = int(texts.size());
    return analysis;
}

QStringList extractBarcodes(const QStringList &lines)
{
    // Takes 12 to 20 digits and blanks between two digits, as codes are printed in groups, such as
    // "5 012345 678900". A line break fits neither, so a code is never pieced together from two
    // lines.
    static const QRegularExpression digits(QStringLiteral("(?<!\\d)(\\d[\\d ]{10,18}\\d)(?!\\d)"));
    QStringList codes;
    for (auto it = digits.globalMatch(lines.join(u'\n')); it.hasNext();) {
        const QString code = it.next().captured(1).remove(u' ');
        // The length is checked again without blanks, and the check digit weeds out other long
        // numbers.
        if ((code.size() != 12 && code.size() != 13) || !isValidGtin(code))
            continue;
        const std::optional<QString> normalized = normalizeBarcode(code);
        if (normalized && !codes.contains(*normalized))
            codes.append(*normalized);
    }
    return codes;
}

QStringList extractGdrCatalogNumbers(const QStringList &lines, bool loose)
{
    const QRegularExpression &re = loose ? gdrCatnoLoose() : gdrCatno();
    QStringList numbers;
    for (const QString &line : lines) {
        for (auto it = re.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Written back with blanks whatever the print, so "855123" and "8 55 123" become one
            // entry.
            const QString number = m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3);
            if (!numbers.contains(number))
                numbers.append(number);
        }
    }
    return numbers;
}

QStringList extractCatalogNumbers(const QStringList &lines, bool loose)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    static const QRegularExpression prefixRe(QStringLiteral("^\\d?([A-Z]+)"));
    static const QRegularExpression year(QStringLiteral("^(19|20)\\d{2}$"));
    static const QRegularExpression startsWithDigit(QStringLiteral("^\\d"));

    // These go first because the wider pattern below can match the same digits with letters in
    // front, and listed() needs them to recognise that.
    QStringList numbers = extractGdrCatalogNumbers(lines, loose);
    const auto listed = [&numbers](const QString &candidate) {
        return std::any_of(numbers.begin(), numbers.end(), [&](const QString &n) {
            // "XY 8 55 123" is skipped once "8 55 123" is listed, as it is the same number with a
            // word before it.
            return n == candidate || candidate.endsWith(u' ' + n);
        });
    };
    for (const QString &line : lines) {
        for (auto it = numericCatno().globalMatch(line); it.hasNext();) {
            const QString number = it.next().captured(1);
            if (!numbers.contains(number))
                numbers.append(number);
        }
        // The positions used further down refer to this string and not to the line, whose length
        // may change when it is upper-cased.
        const QString upper = line.toUpper();
        for (auto it = catnoPattern().globalMatch(upper); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString candidate = m.captured(1).trimmed();
            const QString digits = QString(candidate).remove(nonDigit);
            const QRegularExpressionMatch prefixMatch = prefixRe.match(candidate);
            const QString prefix = prefixMatch.hasMatch() ? prefixMatch.captured(1) : QString();
            const bool digitFirst = startsWithDigit.match(candidate).hasMatch();
            const bool isYear = year.match(digits).hasMatch();
            // Fewer than three digits are mostly sides or volumes, and more than twelve are no
            // catalogue number.
            if (digits.size() < 3 || digits.size() > 12)
                continue;
            // A leading digit lifts the exclusion: "1C 062 04642" is kept although its letter "C"
            // is on the list.
            if (!digitFirst && kExcludedPrefixes.contains(prefix))
                continue;
            // Up to six characters around a year are taken for a date, so "P 1975" is dropped
            // while "XY 1975" goes on to the next check.
            if (isYear && candidate.size() <= 6)
                continue;
            // Month names make a year look like a catalogue number, as in "MAI 1975". The whole
            // leading word is used because a match can begin in the middle of "MÄRZ".
            if (isYear && !digitFirst && kMonths.contains(wholeLeadingWord(upper, m.capturedStart(1), prefix)))
                continue;
            if (listed(candidate))
                continue;
            numbers.append(candidate.toUpper().trimmed());
        }
    }
    return numbers;
}

std::optional<QString> detectRecordLabel(const QStringList &lines)
{
    QSet<QString> words;
    for (const QString &line : lines)
        for (const QString &word : normalizeText(line).split(u' '))
            words.insert(word);
    for (const QString &label : kLabels)
        if (words.contains(label.toLower()))
            return label;
    // This is also an ordinary word in titles, so it counts as a label only with a second sign.
    if (!words.contains(QStringLiteral("nova")))
        return std::nullopt;
    // The lines are joined so that the phrase is found even when it is broken over two of them.
    // Any one of the three signs is enough.
    const bool confirmed = normalizeText(lines.join(u' ')).contains(QStringLiteral("deutsche schallplatten")) ||
                           words.contains(QStringLiteral("veb")) || !extractGdrCatalogNumbers(lines).isEmpty();
    return confirmed ? std::optional<QString>(QStringLiteral("NOVA")) : std::nullopt;
}

double tokenCoverage(const QString &text, const QSet<QString> &tokens)
{
    QStringList words = tokenize(text);
    // Stop words would match nearly any cover and lift the share. If nothing else is left, the
    // coverage is 0.
    words.removeIf([](const QString &w) { return kStopWords.contains(w); });
    if (words.isEmpty())
        return 0;
    qsizetype matched = 0;
    for (const QString &word : words) {
        // The exact lookup is quick, and the tolerant comparison with every token runs only when
        // it fails.
        const bool found = tokens.contains(word) ||
                           std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) { return tokenMatches(word, t); });
        matched += found ? 1 : 0;
    }
    return double(matched) / double(words.size());
}

// Splits the text into tokens on each call; a caller that checks many releases against one cover
// can build the set once and use the other overload.
double ocrSupport(const QString &artist, const OcrAnalysis &analysis, const QString &title)
{
    return ocrSupport(artist, analysis, title, analysis.tokens());
}

double ocrSupport(const QString &artist, const OcrAnalysis &analysis, const QString &title, const QSet<QString> &tokens)
{
    if (analysis.titleLines.isEmpty() && analysis.text.isEmpty())
        return 0;
    const auto coverage = [&tokens](const QString &text) {
        const double share = tokenCoverage(text, tokens);
        if (share >= 1)
            return share;
        const QString run = squashed(text);
        // Catches names printed without blanks, such as "DARKSIDE" for "Dark Side". Runs of five
        // characters or fewer are left out, because a tolerant match on them would prove little.
        if (run.size() > 5 && std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) { return tokenMatches(run, t); }))
            return 1.0;
        return share;
    };
    double support = coverage(title);
    // An empty artist or "various" says nothing about the cover, so the title counts alone.
    // Otherwise a fully found artist with half the title gives 0.45 + 0.275 = 0.725.
    if (!normalizeText(artist).isEmpty() && normalizeName(artist) != QStringLiteral("various"))
        support = 0.45 * coverage(artist) + 0.55 * coverage(title);

    const QStringList forms = {squashed(artist), squashed(title), squashed(artist + u' ' + title)};
    const QStringList artistWords = tokenize(artist);
    const QStringList titleWords = tokenize(title);
    // From here on the question is turned round: a release must also account for the large print,
    // or a common title would fit covers that plainly name something else.
    for (qsizetype position = 1; position <= std::min<qsizetype>(3, analysis.titleLines.size()); ++position) {
        const QString line = analysis.titleLines.at(position - 1);
        const QString lineRun = squashed(line);
        // The line is fully explained when it reads as the artist, the title or both together,
        // with blanks ignored.
        if (std::any_of(forms.begin(), forms.end(),
                        [&](const QString &form) { return !form.isEmpty() && tokenMatches(form, lineRun); }))
            continue;
        QStringList leftovers = significant(line);
        leftovers.removeIf([&](const QString &w) { return matchesAnyWord(w, artistWords); });
        if (leftovers.isEmpty())
            continue;
        // One unexplained word counts only in the two largest lines and from four letters on,
        // since a lone short word is often a misreading.
        if (leftovers.size() == 1 && !(position <= 2 && leftovers.first().size() >= 4))
            continue;
        const auto inTitle = std::count_if(leftovers.begin(), leftovers.end(),
                                           [&](const QString &w) { return matchesAnyWord(w, titleWords); });
        // One title word among three leftovers is 0.333 and halves the support; one among two
        // passes. The first such line ends the check, so the support is halved once at most. A
        // support of 0.9 falls to 0.45, below what the candidate ranking accepts as cover
        // evidence.
        if (double(inTitle) / double(leftovers.size()) < 0.34)
            return support * 0.5;
    }
    return support;
}

std::pair<QString, QString> guessArtistTitle(const QStringList &titleLines, const QStringList &candidateArtists)
{
    QStringList lines;
    for (const QString &line : titleLines)
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    if (lines.isEmpty())
        return {};

    const auto sameName = [](const QString &a, const QString &b) {
        const QString x = normalizeName(a).remove(u' ');
        const QString y = normalizeName(b).remove(u' ');
        // Empty names are ruled out first, as two names without usable characters would otherwise
        // be equal.
        return !x.isEmpty() && !y.isEmpty() && (x == y || tokenMatches(x, y));
    };
    const auto startsWithName = [](const QString &line, const QString &artistNorm) {
        // The added blank demands a whole word, so the artist "abc" is not found at the start of
        // "abcd live".
        return normalizeText(line).startsWith(artistNorm + u' ');
    };

    // The order of the candidates matters: the first one seen on any line wins, and its own
    // spelling is returned instead of the recognised one.
    std::optional<QString> artist;
    for (const QString &candidate : candidateArtists) {
        if (candidate.isEmpty())
            continue;
        const QString norm = normalizeText(candidate);
        if (std::any_of(lines.begin(), lines.end(),
                        [&](const QString &line) { return sameName(candidate, line) || startsWithName(line, norm); })) {
            artist = candidate;
            break;
        }
    }
    // Without a known artist the first two lines are taken as artist and title in that order; a
    // single line is taken as the title.
    if (!artist)
        return lines.size() >= 2 ? std::pair(lines.at(0), lines.at(1)) : std::pair(QString(), lines.at(0));

    static const QRegularExpression whiteSpace(QStringLiteral(QV_SPACE "+"));
    static const QRegularExpression leadingDash(QStringLiteral("^[\\-–—:]" QV_SPACE "*"));
    const QString artistNorm = normalizeText(*artist);
    const qsizetype artistWordCount = wordsOf(artistNorm).size();
    std::optional<QString> fallback;
    // The first line that neither is nor begins with the artist is the title, even if an earlier
    // line held both.
    for (const QString &line : lines) {
        if (sameName(line, *artist))
            continue;
        if (startsWithName(line, artistNorm)) {
            // Cuts the artist from a line holding both, by counting words: for "Foo Bar" the line
            // "Foo Bar - Blue" loses two words and then the dash, leaving "Blue". Only the first
            // such line is kept.
            if (!fallback)
                fallback = line.split(whiteSpace, Qt::SkipEmptyParts).mid(artistWordCount).join(u' ').remove(leadingDash);
            continue;
        }
        return {*artist, line};
    }
    // Reached when no line stands apart from the artist; the title is empty if the cover shows the
    // name alone.
    return {*artist, fallback.value_or(QString())};
}

} // namespace quorvale
