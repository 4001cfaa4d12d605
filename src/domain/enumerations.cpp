/*
 * Answers questions about formats, conditions and views from constant tables indexed by an
 * enumeration value's position, and turns outside text into such values. Reading a format always
 * yields one, as unmatched input falls back to a default, whereas reading a condition can return
 * nothing. The description and condition readers are ordered rules in which the first match wins,
 * so moving a rule changes results.
 */
#include "domain/enumerations.h"

#include <QStringList>

namespace quorvale {

namespace {

struct FormatFacts {
    MediaType media;
    int discs;
};

// Rows must follow the order of ReleaseFormat, since lookups use the enumeration index and the
// names at the row ends are just comments.
constexpr std::array<FormatFacts, enumCount<ReleaseFormat>()> kFormatFacts = {{
    {MediaType::vinyl, 1}, // lp
    {MediaType::vinyl, 1}, // inch12
    {MediaType::vinyl, 1}, // inch10
    {MediaType::vinyl, 1}, // inch7
    {MediaType::vinyl, 1}, // vinylSingle
    {MediaType::vinyl, 1}, // vinylEp
    {MediaType::vinyl, 2}, // doubleLp
    {MediaType::vinyl, 3}, // multiLp
    {MediaType::vinyl, 1}, // vinylBox
    {MediaType::cd, 1},    // cd
    {MediaType::cd, 1},    // maxiCd
    {MediaType::cd, 1},    // cdSingle
    {MediaType::cd, 2},    // doubleCd
    {MediaType::cd, 3},    // multiCd
    {MediaType::cd, 1},    // cdBox
}};

constexpr std::array<std::string_view, enumCount<Condition>()> kConditionCodes = {
    "M", "NM", "VG+", "VG", "G+", "G", "F", "P", "S"};

// Marketplace grading phrases, checked in order; "sealed" may stand anywhere in the text.
struct GradePhrase {
    const char *phrase;
    Condition condition;
};
// A longer phrase must precede the one it begins with: with "very good" first, "very good plus"
// would come out as veryGood. "mint" may lead, because "near mint" does not start with it.
constexpr GradePhrase kGradePrefixes[] = {
    {"mint", Condition::mint},           {"near mint", Condition::nearMint},
    {"very good plus", Condition::veryGoodPlus}, {"very good", Condition::veryGood},
    {"good plus", Condition::goodPlus},  {"good", Condition::good},
    {"fair", Condition::fair},           {"poor", Condition::poor},
};

// The sixth and seventh library views have no query view of their own and use all.
constexpr std::array<CollectionView, enumCount<LibraryView>()> kLibraryQueryViews = {
    CollectionView::all,    CollectionView::vinyl,  CollectionView::vinylLp,   CollectionView::vinylEp,
    CollectionView::cd,     CollectionView::all,    CollectionView::all,       CollectionView::recent,
    CollectionView::unlocated, CollectionView::duplicates,
};

} // namespace

MediaType mediaTypeOf(ReleaseFormat format) { return kFormatFacts[std::size_t(enumIndex(format))].media; }

int defaultDiscCount(ReleaseFormat format) { return kFormatFacts[std::size_t(enumIndex(format))].discs; }

bool isEpGroup(ReleaseFormat format)
{
    return format == ReleaseFormat::inch7 || format == ReleaseFormat::vinylSingle || format == ReleaseFormat::vinylEp;
}

ReleaseFormat parseReleaseFormat(QStringView text, std::optional<MediaType> media)
{
    if (auto format = enumFromCode<ReleaseFormat>(text))
        return *format;
    return media == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp;
}

QList<ReleaseFormat> releaseFormatsForMedia(MediaType media)
{
    QList<ReleaseFormat> formats;
    for (ReleaseFormat format : enumValues<ReleaseFormat>()) {
        if (mediaTypeOf(format) == media)
            formats.append(format);
    }
    return formats;
}

ReleaseFormat releaseFormatFromDescriptions(const QStringList &descriptions, const QString &name, int quantity)
{
    const QString n = name.toLower();
    QStringList d;
    for (const QString &description : descriptions)
        d.append(description.toLower());
    // A description must equal the text as a whole, while the name need only contain it: "ep" does
    // not match the description "repress", but "cd" is found in the name "2xcd".
    const auto has = [&d](const char *text) { return d.contains(QLatin1String(text)); };
    const auto nameHas = [&n](const char *text) { return n.contains(QLatin1String(text)); };
    const auto anywhere = [&](const char *text) { return has(text) || nameHas(text); };

    const bool isCd = nameHas("cd") || nameHas("compact disc") || nameHas("sacd") || nameHas("hdcd");
    const bool isBox = has("box set") || nameHas("box");

    if (isCd) {
        // The box test comes before the quantity, so a box of five CDs is cdBox, not multiCd.
        if (isBox)
            return ReleaseFormat::cdBox;
        if (quantity > 2)
            return ReleaseFormat::multiCd;
        if (quantity == 2)
            return ReleaseFormat::doubleCd;
        if (has("maxi-single") || has("maxi"))
            return ReleaseFormat::maxiCd;
        if (has("single"))
            return ReleaseFormat::cdSingle;
        return ReleaseFormat::cd;
    }
    if (isBox)
        return ReleaseFormat::vinylBox;
    if (quantity > 2)
        return ReleaseFormat::multiLp;
    if (quantity == 2)
        return ReleaseFormat::doubleLp;
    // From here a single disc is judged, by the smaller sizes first: a 7" EP becomes inch7, not
    // vinylEp. A bare 12" is tested last, so a 12" album comes out as lp.
    if (anywhere("7\""))
        return ReleaseFormat::inch7;
    if (anywhere("10\""))
        return ReleaseFormat::inch10;
    if (has("ep"))
        return ReleaseFormat::vinylEp;
    if (has("single") || has("maxi-single"))
        return has("12\"") ? ReleaseFormat::inch12 : ReleaseFormat::vinylSingle;
    if (has("lp") || has("album"))
        return ReleaseFormat::lp;
    if (anywhere("12\""))
        return ReleaseFormat::inch12;
    return ReleaseFormat::lp;
}

QString conditionCode(Condition condition)
{
    return enum_detail::toQString(kConditionCodes[std::size_t(enumIndex(condition))]);
}

std::optional<Condition> tryParseCondition(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString lower = text.toLower();
    for (Condition condition : enumValues<Condition>()) {
        // The name must match exactly, the code in either case, and both as a whole: "vg+" gives
        // veryGoodPlus and is not caught by "VG".
        if (text == enumName(condition) || lower == conditionCode(condition).toLower())
            return condition;
    }
    for (const GradePhrase &rule : kGradePrefixes) {
        if (lower.startsWith(QLatin1String(rule.phrase)))
            return rule.condition;
    }
    // Reached only when no grade phrase opens the text, so "Mint, still sealed" gives mint and
    // "Still sealed" gives sealed.
    if (lower.contains(QLatin1String("sealed")))
        return Condition::sealed;
    return std::nullopt;
}

CollectionView queryViewOf(LibraryView view) { return kLibraryQueryViews[std::size_t(enumIndex(view))]; }

} // namespace quorvale
