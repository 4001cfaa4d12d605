#include "core/normalize.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <vector>

namespace quorvale {

namespace {

// Accented and special Latin letters (after lower-casing) and their plain forms. All lie in
// U+00C0..U+017F, so the lookup is a flat table over that range.
struct Fold {
    char16_t from;
    const char *to;
};
constexpr Fold kFolds[] = {
    {u'à', "a"}, {u'á', "a"}, {u'â', "a"}, {u'ã', "a"}, {u'å', "a"}, {u'ā', "a"}, {u'ą', "a"}, {u'ä', "a"},
    {u'æ', "ae"},
    {u'ç', "c"}, {u'ć', "c"}, {u'č', "c"},
    {u'ď', "d"}, {u'đ', "d"}, {u'ð', "d"},
    {u'è', "e"}, {u'é', "e"}, {u'ê', "e"}, {u'ë', "e"}, {u'ē', "e"}, {u'ę', "e"}, {u'ě', "e"},
    {u'ì', "i"}, {u'í', "i"}, {u'î', "i"}, {u'ï', "i"}, {u'ī', "i"},
    {u'ł', "l"},
    {u'ñ', "n"}, {u'ń', "n"}, {u'ň', "n"},
    {u'ò', "o"}, {u'ó', "o"}, {u'ô', "o"}, {u'õ', "o"}, {u'ø', "o"}, {u'ō', "o"}, {u'ö', "o"},
    {u'œ', "oe"},
    {u'ř', "r"},
    {u'ś', "s"}, {u'š', "s"}, {u'ş', "s"},
    {u'ß', "ss"},
    {u'ť', "t"},
    {u'þ', "th"},
    {u'ù', "u"}, {u'ú', "u"}, {u'û', "u"}, {u'ū', "u"}, {u'ů', "u"}, {u'ü', "u"},
    {u'ý', "y"}, {u'ÿ', "y"},
    {u'ź', "z"}, {u'ż', "z"}, {u'ž', "z"},
};
static_assert(std::size(kFolds) == 57);

constexpr char16_t kFoldFirst = 0x00C0;
constexpr char16_t kFoldLast = 0x017F;

constexpr auto kFoldTable = [] {
    std::array<const char *, kFoldLast - kFoldFirst + 1> table{};
    for (const Fold &fold : kFolds)
        table[fold.from - kFoldFirst] = fold.to;
    return table;
}();

const char *foldOf(char16_t c)
{
    return c >= kFoldFirst && c <= kFoldLast ? kFoldTable[c - kFoldFirst] : nullptr;
}

bool isAsciiAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// What one code unit of the original text turns into once lower-cased and folded: letters and
// digits, with a blank standing for a separator ("&" gives " and ", "İ" lower-cases to "i" and a
// combining dot). Longest piece: " and ".
struct Piece {
    std::array<char, 6> text{};
    quint8 size = 0;
};

// The pieces of every code unit below the end of Latin Extended-A, worked out once from the
// platform's full lower-casing so that the table cannot drift from it.
class PieceTable {
public:
    static constexpr char16_t kEnd = kFoldLast + 1;

    PieceTable()
    {
        for (char16_t c = 0; c < kEnd; ++c) {
            for (QChar lower : QString(QChar(c)).toLower())
                add(_pieces[c], lower.unicode());
        }
    }

    const Piece &operator[](char16_t c) const { return _pieces[c]; }

private:
    static void add(Piece &piece, char16_t c)
    {
        if (isAsciiAlnum(c))
            return push(piece, char(c));
        const char *ascii = c == u'&' ? " and " : foldOf(c);
        if (!ascii)
            return push(piece, ' ');
        for (; *ascii; ++ascii)
            push(piece, *ascii);
    }
    static void push(Piece &piece, char c)
    {
        Q_ASSERT(piece.size < piece.text.size());
        piece.text[piece.size++] = c;
    }

    std::array<Piece, kEnd> _pieces;
};

const PieceTable &pieceTable()
{
    static const PieceTable table;
    return table;
}

// Folded text on the stack for the common short titles and names; one exact allocation when it
// becomes a QString.
using FoldBuffer = QVarLengthArray<char16_t, 256>;
constexpr qsizetype kMaxPieceSize = 5;

// Collects folded letters and digits, turning every run of other characters into one blank and
// dropping blanks at both ends. Writes through a raw pointer into room reserved up front.
class WordWriter {
public:
    explicit WordWriter(char16_t *out)
        : _begin(out)
        , _out(out)
    {
    }

    void letter(char16_t c)
    {
        if (_gap)
            *_out++ = u' ';
        _gap = false;
        *_out++ = c;
    }
    void separator() { _gap = _out != _begin; }
    void write(const Piece &piece)
    {
        for (quint8 i = 0; i < piece.size; ++i)
            piece.text[i] == ' ' ? separator() : letter(char16_t(piece.text[i]));
    }
    qsizetype size() const { return _out - _begin; }

private:
    char16_t *_begin;
    char16_t *_out;
    bool _gap = false;
};

// normalizeText into a buffer. Lower-casing and folding go one code unit at a time: outside the
// table, full lower-casing maps a code unit to one code unit (surrogates never lower-case into
// Latin letters, so each half of a pair is a separator).
void foldInto(QStringView text, FoldBuffer &buffer)
{
    buffer.resize(text.size() * kMaxPieceSize);
    WordWriter out(buffer.data());
    const PieceTable &pieces = pieceTable();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isAsciiAlnum(c)) {
            out.letter(c);
        } else if (c >= u'A' && c <= u'Z') {
            out.letter(c + (u'a' - u'A'));
        } else if (c < PieceTable::kEnd) {
            out.write(pieces[c]);
        } else if (QChar::isSurrogate(c)) {
            out.separator();
        } else {
            const char16_t lower = char16_t(QChar::toLower(char32_t(c)));
            lower < PieceTable::kEnd ? out.write(pieces[lower]) : out.separator();
        }
    }
    buffer.resize(out.size());
}

QStringView viewOf(const FoldBuffer &buffer) { return QStringView(buffer.data(), buffer.size()); }

// The folded text as a QString, sharing the original when folding changed nothing.
QString toText(QStringView folded, const QString &original)
{
    if (folded == original)
        return original;
    return folded.toString();
}

// Whitespace as the catalogue-number separators understand it.
bool isSpace(char16_t c)
{
    switch (c) {
    case u'\t': case u'\n': case u'\v': case u'\f': case u'\r': case u' ': case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isCatalogSeparator(char16_t c)
{
    return isSpace(c) || c == u'-' || c == u'.' || c == u'/' || c == u'_' || c == 0x00B7;
}

// Three consecutive code units of the padded text, packed into one number.
// The distinct three-character pieces, sorted, so that two sets meet in one merge pass.
std::vector<quint64> trigrams(QStringView s)
{
    const QString padded = QStringLiteral("  ") + s.toString() + QLatin1Char(' ');
    std::vector<quint64> pieces;
    pieces.reserve(size_t(padded.size()));
    for (qsizetype i = 0; i + 3 <= padded.size(); ++i) {
        pieces.push_back(quint64(padded[i].unicode()) << 32 | quint64(padded[i + 1].unicode()) << 16
                         | quint64(padded[i + 2].unicode()));
    }
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    return pieces;
}

double wordShare(const QStringList &words, const QStringList &others)
{
    const auto hits = std::count_if(words.begin(), words.end(), [&others](const QString &word) {
        return std::any_of(others.begin(), others.end(),
                           [&word](const QString &other) { return tokenMatches(word, other); });
    });
    return double(hits) / double(words.size());
}

} // namespace

QString normalizeText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    FoldBuffer folded;
    foldInto(text, folded);
    return toText(viewOf(folded), text);
}

QString normalizeName(const QString &text)
{
    static const QLatin1String articles[] = {QLatin1String("the "), QLatin1String("die "), QLatin1String("der "),
                                             QLatin1String("das "), QLatin1String("les "), QLatin1String("le "),
                                             QLatin1String("la "),  QLatin1String("a ")};
    if (text.isEmpty())
        return QString();
    FoldBuffer buffer;
    foldInto(text, buffer);
    QStringView folded = viewOf(buffer);
    // Every article starts with one of these letters; most names skip the comparisons.
    if (!folded.isEmpty() && QStringView(u"tdla").contains(folded.front())) {
        for (const QLatin1String &article : articles) {
            if (folded.startsWith(article) && folded.size() >= article.size() + 2) {
                folded = folded.sliced(article.size());
                break;
            }
        }
    }
    return toText(folded, text);
}

QStringList tokenize(const QString &text)
{
    FoldBuffer buffer;
    foldInto(text, buffer);
    const QStringView folded = viewOf(buffer);
    QStringList words;
    if (folded.isEmpty())
        return words;
    // Folded text has single blanks and none at either end, so every blank ends a word.
    words.reserve(folded.count(u' ') + 1);
    qsizetype start = 0;
    for (qsizetype blank; (blank = folded.indexOf(u' ', start)) >= 0; start = blank + 1)
        words.append(folded.sliced(start, blank - start).toString());
    words.append(folded.sliced(start).toString());
    return words;
}

std::optional<QString> normalizeCatalogNumber(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    const QString upper = text.toUpper();
    if (upper == u"N/A")
        return std::nullopt;
    QString result;
    result.reserve(upper.size());
    for (QChar c : upper) {
        if (!isCatalogSeparator(c.unicode()))
            result.append(c);
    }
    if (result.isEmpty() || result == u"NONE")
        return std::nullopt;
    return result;
}

std::optional<QString> normalizeBarcode(const QString &text, bool strict)
{
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    if (digits.size() == 8 && (digits[0] == u'0' || digits[0] == u'1') && !isValidGtin(digits)) {
        const auto expanded = expandUpcE(digits);
        if (expanded && isValidGtin(*expanded))
            digits = *expanded;
    }
    if (digits.size() == 12)
        digits.prepend(u'0');
    if (digits.size() == 14 && digits[0] == u'0')
        digits.remove(0, 1);
    if (digits.size() == 8 || digits.size() == 13) {
        if (strict && !isValidGtin(digits))
            return std::nullopt;
        return digits;
    }
    if (strict || digits.size() < 6)
        return std::nullopt;
    return digits;
}

std::optional<QString> expandUpcE(QStringView code)
{
    if (code.size() != 8 || !std::all_of(code.begin(), code.end(), isAsciiDigit) || code[0] > u'1')
        return std::nullopt;
    // The ten middle digits by the sixth digit: a digit names a position of the code, "z" a zero.
    static constexpr const char *layouts[] = {"126zzzz345", "126zzzz345", "126zzzz345", "123zzzzz45",
                                              "1234zzzzz5", "12345zzzz6", "12345zzzz6", "12345zzzz6",
                                              "12345zzzz6", "12345zzzz6"};
    QString upcA(code[0]);
    for (const char *p = layouts[code[6].unicode() - u'0']; *p; ++p)
        upcA.append(*p == 'z' ? QChar(u'0') : code[*p - '0']);
    upcA.append(code[7]);
    return upcA;
}

bool isValidGtin(QStringView code)
{
    const qsizetype n = code.size();
    if ((n != 8 && (n < 12 || n > 14)) || !std::all_of(code.begin(), code.end(), isAsciiDigit))
        return false;
    int sum = 0;
    for (qsizetype k = n - 2, weight = 3; k >= 0; --k, weight = 4 - weight)
        sum += int(code[k].unicode() - u'0') * int(weight);
    const int check = (10 - sum % 10) % 10;
    return code[n - 1].unicode() - u'0' == check;
}

namespace {

constexpr int kUnbounded = std::numeric_limits<int>::max();

// Optimal string alignment distance, or some value above `limit` when the distance is above it.
// Words are compared by the thousand while matching titles, so only the band of cells within
// `limit` of the diagonal is computed (any cell outside costs more), and the work stops once two
// rows in a row are over the limit (a swap reaches back two rows).
int boundedEditDistance(QStringView a, QStringView b, int limit)
{
    if (a == b)
        return 0;
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    if (n == 0)
        return int(m);
    if (m == 0)
        return int(n);
    const qsizetype band = std::min<qsizetype>(limit, std::max(n, m));
    const int outside = int(band) + 1;
    const qsizetype width = m + 1;
    QVarLengthArray<int, 3 * 64> rows(3 * width);
    int *twoBack = rows.data();
    int *previous = twoBack + width;
    int *current = previous + width;
    for (qsizetype j = 0; j < width; ++j)
        previous[j] = int(j);
    int previousBest = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        const qsizetype lo = std::max<qsizetype>(1, i - band);
        const qsizetype hi = std::min(m, i + band);
        current[lo - 1] = lo == 1 ? int(i) : outside;
        if (hi < m)
            current[hi + 1] = outside;
        int rowBest = current[lo - 1];
        for (qsizetype j = lo; j <= hi; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, twoBack[j - 2] + 1);
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        if (rowBest > limit && previousBest > limit)
            return limit + 1;
        previousBest = rowBest;
        int *const oldest = twoBack;
        twoBack = previous;
        previous = current;
        current = oldest;
    }
    return previous[m];
}

// Which letters occur (a–z and 0–9 each their own bit, anything else one shared bit). One edit
// changes at most two bits of it, so words whose masks differ in more bits are too far apart and
// need no distance table.
quint64 letterMask(QStringView word)
{
    quint64 mask = 0;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const int bit = u >= u'a' && u <= u'z' ? int(u - u'a') : u >= u'0' && u <= u'9' ? 26 + int(u - u'0') : 63;
        mask |= quint64(1) << bit;
    }
    return mask;
}

} // namespace

int editDistance(QStringView a, QStringView b)
{
    return boundedEditDistance(a, b, kUnbounded);
}

bool tokenMatches(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    const qsizetype shorter = std::min(a.size(), b.size());
    const qsizetype gap = std::abs(a.size() - b.size());
    if (shorter < 4)
        return false;
    const int allowed = shorter < 8 ? 1 : 2;
    return gap <= allowed && std::popcount(letterMask(a) ^ letterMask(b)) <= 2 * allowed
        && boundedEditDistance(a, b, allowed) <= allowed;
}

namespace {

double jaccard(const std::vector<quint64> &ta, const std::vector<quint64> &tb)
{
    std::size_t common = 0;
    for (auto a = ta.begin(), b = tb.begin(); a != ta.end() && b != tb.end();) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            ++common;
            ++a;
            ++b;
        }
    }
    return double(common) / double(ta.size() + tb.size() - common);
}

} // namespace

double trigramSimilarity(QStringView a, QStringView b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    if (a == b)
        return 1.0;
    return jaccard(trigrams(a), trigrams(b));
}

FoldedText::FoldedText(QString folded)
    : text(std::move(folded)), pieces(trigrams(text)), words(text.split(u' '))
{
}

double foldedSimilarity(const FoldedText &a, const FoldedText &b)
{
    if (a.text.isEmpty() || b.text.isEmpty())
        return 0.0;
    if (a.text == b.text)
        return 1.0;
    const double t = jaccard(a.pieces, b.pieces);
    const double w = (wordShare(a.words, b.words) + wordShare(b.words, a.words)) / 2.0;
    return std::max(t, w);
}

double textSimilarity(const QString &a, const QString &b)
{
    const QString fa = normalizeText(a);
    const QString fb = normalizeText(b);
    if (fa.isEmpty() || fb.isEmpty())
        return 0.0;
    if (fa == fb)
        return 1.0;
    return foldedSimilarity(FoldedText(fa), FoldedText(fb));
}

} // namespace quorvale
