// The folding works one code unit at a time from precomputed pieces; these tests hold it to the
// plain reading of the rules: lower-case the whole text, fold table letters, "&" → " and ", every
// other run of characters one blank, no blank at either end.
#include "core/normalize.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

QString referenceFold(const QString &text)
{
    static const QHash<char32_t, QString> folds = {
        {U'à', "a"}, {U'á', "a"}, {U'â', "a"}, {U'ã', "a"}, {U'å', "a"}, {U'ā', "a"}, {U'ą', "a"}, {U'ä', "a"},
        {U'æ', "ae"}, {U'ç', "c"}, {U'ć', "c"}, {U'č', "c"}, {U'ď', "d"}, {U'đ', "d"}, {U'ð', "d"},
        {U'è', "e"}, {U'é', "e"}, {U'ê', "e"}, {U'ë', "e"}, {U'ē', "e"}, {U'ę', "e"}, {U'ě', "e"},
        {U'ì', "i"}, {U'í', "i"}, {U'î', "i"}, {U'ï', "i"}, {U'ī', "i"}, {U'ł', "l"},
        {U'ñ', "n"}, {U'ń', "n"}, {U'ň', "n"},
        {U'ò', "o"}, {U'ó', "o"}, {U'ô', "o"}, {U'õ', "o"}, {U'ø', "o"}, {U'ō', "o"}, {U'ö', "o"},
        {U'œ', "oe"}, {U'ř', "r"}, {U'ś', "s"}, {U'š', "s"}, {U'ş', "s"}, {U'ß', "ss"}, {U'ť', "t"}, {U'þ', "th"},
        {U'ù', "u"}, {U'ú', "u"}, {U'û', "u"}, {U'ū', "u"}, {U'ů', "u"}, {U'ü', "u"},
        {U'ý', "y"}, {U'ÿ', "y"}, {U'ź', "z"}, {U'ż', "z"}, {U'ž', "z"},
    };
    static const QRegularExpression nonAlnum(QStringLiteral("[^a-z0-9]+"));
    if (text.isEmpty())
        return QString();
    QString folded;
    for (const char32_t c : text.toLower().toUcs4()) {
        const auto fold = folds.constFind(c);
        if (fold != folds.cend())
            folded += *fold;
        else
            folded += QStringView(QChar::fromUcs4(c));
    }
    return folded.replace(u'&', QLatin1String(" and ")).replace(nonAlnum, QStringLiteral(" ")).trimmed();
}

QString referenceName(const QString &text)
{
    const QString folded = referenceFold(text);
    for (const char *article : {"the ", "die ", "der ", "das ", "les ", "le ", "la ", "a "}) {
        const QLatin1String a(article);
        if (folded.startsWith(a) && folded.size() >= a.size() + 2)
            return folded.mid(a.size());
    }
    return folded;
}

void expectSameAsReference(const QString &text)
{
    const QString expected = referenceFold(text);
    ASSERT_EQ(normalizeText(text), expected) << text.toStdString();
    ASSERT_EQ(normalizeName(text), referenceName(text)) << text.toStdString();
    ASSERT_EQ(tokenize(text), expected.split(u' ', Qt::SkipEmptyParts)) << text.toStdString();
}

// Every code unit outside the surrogates, alone, between letters and after an article: whatever
// its lower-case form is, it folds as the reference folds it.
TEST(NormalizeReference, EveryBmpCodeUnit)
{
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString unit{QChar(char16_t(c))};
        expectSameAsReference(unit);
        expectSameAsReference(QStringLiteral("x") + unit + QStringLiteral("Y"));
        expectSameAsReference(QStringLiteral("The ") + unit + unit);
    }
}

TEST(NormalizeReference, TrickyTexts)
{
    const QString texts[] = {
        QString(), "", " ", "&", "&&", "a&b", "A & B & C", "--&--", "&The Band", "The&", "ﬁ ﬂ ﬀ Æsir Œuvre",
        "İstanbul", "Kelvin 5\u212A", "\u212Bngström", "STRAẞE", "Ÿvonne", "ſong", "e\u0301te\u0301",
        "Crème Brûlée", "Ελληνικά Σίσυφος", "Москва", "東京事変 & Ringo", "𝐀𝐁𝐂 Bold", "𐐀𐐨 Deseret",
        "\U0001F600 smile \U0001F600", QString(QChar(0xD800)) + "lone", "lone" + QString(QChar(0xDC00)),
        "...---...", "  a  ", "a", "The", "the  the", "LE  LA", "a b", "A-Ha", "Die!Ärzte",
        "Ǆemal ǅ ǆ", "ＡＢＣ full width", "١٢٣ arabic digits", "²³ superscripts ½", "tab\tnew\nline\r",
        QString(300, QChar(u'&')), QString(200, QChar(u'ß')) + " end", QString(1000, QChar(u'x')),
        "already folded text", "already folded text ", "Mötley Crüe", "Sigur Rós – Ágætis byrjun",
    };
    for (const QString &text : texts)
        expectSameAsReference(text);
}

// A folded text that needs no change comes back as the same shared data, so caches and keys built
// from folded text cost no copies.
TEST(NormalizeReference, UnchangedTextIsShared)
{
    const QString folded = QString::fromLatin1("blue lake 1999");
    EXPECT_TRUE(normalizeText(folded).isSharedWith(folded));
    EXPECT_TRUE(normalizeName(folded).isSharedWith(folded));
    EXPECT_FALSE(normalizeName(QStringLiteral("the blue")).isSharedWith(folded));
}

} // namespace
