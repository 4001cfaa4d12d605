/*
 * Turns CSV text into copies in the collection, one data line at a time. For each line with a
 * title, run() builds a release and a draft with the static parsers, finds or creates the
 * compartment if a shelf is named, and adds the copy, awaiting each step before the next. A line
 * that throws is recorded and the loop goes on; no transaction spans the lines, so copies already
 * added stay. Compartment ids are cached in the object as they are found.
 */
#include "services/import_export/csv_import.h"

#include "core/normalize.h"
#include "core/numbers.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "domain/copy_draft.h"
#include "domain/enumeration_labels.h"
#include "domain/metadata_release.h"
#include "l10n/l10n_lookup.h"
#include "services/import_export/csv_columns.h"
#include "services/import_export/csv_reader.h"
#include "services/import_export/exports.h"
#include "services/metadata/value_parsers.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvale {
namespace {

using F = CsvField;

// The text as a whole must be a decimal number that fits 64 bits: "12 LP" and "3.0" give none, not
// 12 or 3.
std::optional<qint64> integer(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Out-of-range values give none, since a plain cast could turn 4294967297 into 1.
std::optional<int> asInt(const std::optional<qint64> &value)
{
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// Blank pieces are dropped: "Rock, , Pop" split at commas gives "Rock" and "Pop".
QStringList pieces(const std::optional<QString> &text, const QRegularExpression &separators)
{
    QStringList result;
    if (!text)
        return result;
    for (const QString &piece : text->split(separators)) {
        if (!piece.trimmed().isEmpty())
            result.append(piece.trimmed());
    }
    return result;
}

// "CD" as a word, and as the catalogue site writes it: glued to a count ("2xCD") and as "CDr" for
// a recordable disc. No word boundary stands between the "x" of a count and the "C".
bool isCd(const QString &text)
{
    static const QRegularExpression cd(QStringLiteral("(?:\\b|(?<=\\dx))cdr?\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return cd.match(text).hasMatch();
}

// The format whose label in any language is the text, among the formats of the media.
std::optional<ReleaseFormat> formatByLabel(const QString &text, MediaType media)
{
    const QString wanted = text.toLower();
    for (const ReleaseFormat format : releaseFormatsForMedia(media)) {
        const QStringList labels = inAllLanguages([format](const AppLocalizations &l10n) { return labelIn(format, l10n); });
        if (std::any_of(labels.begin(), labels.end(), [&](const QString &label) { return label.toLower() == wanted; }))
            return format;
    }
    return std::nullopt;
}

// A text that equals a label settles the format at once. Otherwise its pieces go to
// releaseFormatFromDescriptions() with a carrier name and a quantity: "2xLP, Album" gives the
// pieces "2xLP" and "Album" and the quantity 2.
ReleaseFormat formatOf(const CsvColumns &line, const QString &formatText, MediaType media)
{
    if (const std::optional<ReleaseFormat> labelled = formatByLabel(formatText, media))
        return *labelled;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    static const QRegularExpression count(QStringLiteral("^(\\d+)\\s*[x×]"));
    const QRegularExpressionMatch match = count.match(formatText);
    std::optional<int> quantity = match.hasMatch() ? asInt(integer(match.captured(1))) : std::nullopt;
    // The discs column is asked only when the text starts with no usable count; if that fails too,
    // the quantity is 1.
    if (!quantity)
        quantity = asInt(integer(line.value(F::discs)));
    return releaseFormatFromDescriptions(pieces(formatText, separators),
                                         media == MediaType::cd ? QStringLiteral("CD") : QStringLiteral("Vinyl"),
                                         quantity.value_or(1));
}

// Uses the same normalising functions as the comparisons in compartmentFor(), so spellings that
// match one stored compartment also share one cache entry.
QString placeKey(const QString &shelf, const QString &compartment)
{
    return normalizeText(shelf) + QLatin1Char('|') + compartmentNameKey(compartment);
}

} // namespace

CsvImport::CsvImport(AppDatabase &db, CollectionRepository &collection, ShelfRepository &shelves, QUrl discogsSite)
    : _db(db), _collection(collection), _shelves(shelves), _discogsSite(std::move(discogsSite))
{
}

// Unless the cell is taken whole, it is cut at the last comma that has text after it: "A, B" gives
// "A", and "A, B, C" gives "A, B". A trailing comma with nothing behind it is passed over in that
// search, so "A, B," also gives "A".
std::optional<QString> CsvImport::artistName(const QString &cell, bool whole)
{
    QString name = cell;
    if (!whole) {
        // A comma at position 0 has to end the loop here: lastIndexOf() reads a start of -1 as the
        // last character and would find the same comma again.
        for (qsizetype comma = name.lastIndexOf(QLatin1Char(',')); comma >= 0;
             comma = comma > 0 ? name.lastIndexOf(QLatin1Char(','), comma - 1) : -1) {
            if (!name.mid(comma + 1).trimmed().isEmpty()) {
                name = name.left(comma);
                break;
            }
        }
    }
    name = name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Removes a bracketed number at the end, so "Name (2)" becomes "Name". The pattern needs a
    // space before the bracket, so a cell holding just "(2)" keeps it.
    static const QRegularExpression namesake(QStringLiteral("\\s+\\(\\d+\\)$"));
    name = name.remove(namesake).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<QDateTime> CsvImport::isoTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // The "T" decides whether a time of day counts. Without it, a text that parses as a date
    // becomes the start of that day in local time.
    if (time.isValid() && text->contains(QLatin1Char('T')))
        return time;
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return time.isValid() ? std::optional(time) : std::nullopt;
}

MetadataRelease CsvImport::releaseOf(const CsvColumns &line, bool wholeArtists, const QUrl &discogsSite)
{
    MetadataRelease release;
    release.source = MetadataSource::manual;
    release.title = line.value(F::title).value_or(QString());
    const QString formatText = line.value(F::format).value_or(QString());
    const QString mediaText = line.value(F::media).value_or(formatText);
    // One mention of CD in either text is enough; anything else, blank cells included, counts as
    // vinyl. This has to come before formatOf(), which compares labels only among the formats of
    // this medium.
    release.mediaType = isCd(mediaText) || isCd(formatText) ? MediaType::cd : MediaType::vinyl;
    release.format = formatOf(line, formatText, release.mediaType);
    release.discogsReleaseId = integer(line.value(F::discogsReleaseId));
    if (const std::optional<QString> artist = artistName(line.value(F::artist).value_or(QString()), wholeArtists))
        release.artists = {ArtistCredit{*artist}};
    release.year = parseYear(line.value(F::year).value_or(QString()));
    release.originalYear = parseYear(line.value(F::originalYear).value_or(QString()));
    release.label = line.value(F::label);
    release.catalogNumber = line.value(F::catalogNumber);
    release.barcode = line.value(F::barcode);
    release.country = line.value(F::country);
    // The fallback depends on release.format, so the format must be set by now. It applies when
    // the discs cell is missing or is no whole number, such as "two".
    release.discCount = asInt(integer(line.value(F::discs))).value_or(defaultDiscCount(release.format));
    static const QRegularExpression comma(QStringLiteral(","));
    release.genres = pieces(line.value(F::genres), comma);
    release.styles = pieces(line.value(F::styles), comma);
    release.mbReleaseId = line.value(F::musicBrainzReleaseId);
    if (release.discogsReleaseId) {
        QString site = discogsSite.toString();
        // Trailing slashes are cut so that the joined address has exactly one before "release".
        while (site.endsWith(QLatin1Char('/')))
            site.chop(1);
        release.pageUrl = site + QStringLiteral("/release/") + QString::number(*release.discogsReleaseId);
    }
    return release;
}

CopyDraft CsvImport::draftOf(const CsvColumns &line)
{
    CopyDraft draft;
    // A text that tryParseCondition() does not recognise leaves the condition empty, just as a
    // blank cell does.
    const auto condition = [&line](F field) {
        const std::optional<QString> text = line.value(field);
        return text ? tryParseCondition(*text) : std::nullopt;
    };
    draft.mediaCondition = condition(F::mediaCondition);
    draft.sleeveCondition = condition(F::sleeveCondition);
    draft.purchaseDate = isoTime(line.value(F::purchaseDate));
    const std::optional<QString> price = line.value(F::purchasePrice);
    draft.purchasePrice = price ? parseDecimal(*price) : std::nullopt;
    draft.currency = line.value(F::currency);
    // The default needs a price that could be parsed. A currency given in the file is kept even
    // when there is no price.
    if (!draft.currency && draft.purchasePrice)
        draft.currency = QStringLiteral("EUR");
    draft.seller = line.value(F::seller);
    const std::optional<qint64> rating = integer(line.value(F::rating));
    // A rating of 0 leaves the draft unrated; other numbers are pulled into 1 to 5, so 7 becomes 5
    // and -2 becomes 1.
    if (rating && *rating != 0)
        draft.rating = int(std::clamp<qint64>(*rating, 1, 5));
    draft.notes = line.value(F::notes);
    draft.position = asInt(integer(line.value(F::position)));
    draft.dateAdded = isoTime(line.value(F::added));
    return draft;
}

// Looks in the cache first, then in the stored layout, and creates only what is missing. The
// strings are taken by value because they are used after a co_await, when a caller's temporary
// might be gone.
QCoro::Task<QString> CsvImport::compartmentFor(QString shelf, QString compartment)
{
    const QString key = placeKey(shelf, compartment);
    if (const auto cached = _places.constFind(key); cached != _places.constEnd())
        co_return cached.value();
    // Read afresh on each cache miss, so a shelf created for an earlier line is found here and not
    // created a second time.
    const QList<ShelfLayout> layout = co_await _db.run([](DatabaseConnection &c) { return ShelfRepository::layout(c); });
    const QString shelfNorm = normalizeText(shelf);
    const auto found = std::find_if(layout.begin(), layout.end(),
                                    [&](const ShelfLayout &entry) { return normalizeText(entry.shelf.name) == shelfNorm; });
    std::optional<QString> id;
    QString shelfId;
    if (found == layout.end()) {
        auto creating = _shelves.createShelf(shelf);
        shelfId = co_await std::move(creating);
    } else {
        shelfId = found->shelf.id;
        const QString wanted = compartmentNameKey(compartment);
        for (const CompartmentRow &row : found->compartments) {
            if (compartmentNameKey(row.name) == wanted) {
                id = row.id;
                break;
            }
        }
    }
    if (!id) {
        auto creating = _shelves.createCompartment(compartment, shelfId);
        id = co_await std::move(creating);
    }
    // Stored only once the id is known: a failed creation leaves no entry, and the next line
    // naming the same place tries again.
    _places.insert(key, *id);
    co_return *id;
}

QCoro::Task<ImportReport> CsvImport::run(QString text)
{
    ImportReport report;
    const QList<QStringList> rows = CsvReader::read(text);
    // A header without data lines, or an empty text, ends in an empty report with no error.
    if (rows.size() < 2)
        co_return report;
    const QStringList header = CsvColumns::names(rows.first());
    // The collection CSV names one artist line per copy, commas included ("Earth, Wind & Fire").
    const bool wholeArtists = header == CsvColumns::names(Exports::collectionHeader());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const CsvColumns line(header, rows.at(i));
        // A line without a title counts as skipped, not as an error, whatever else it holds.
        if (!line.value(F::title)) {
            ++report.skipped;
            continue;
        }
        try {
            const MetadataRelease release = releaseOf(line, wholeArtists, _discogsSite);
            CopyDraft draft = draftOf(line);
            // The compartment cell is read only when a shelf is named; on its own it has no effect
            // on the draft.
            if (const std::optional<QString> shelf = line.value(F::shelf)) {
                const QString compartment =
                    line.value(F::compartment).value_or(currentL10n().appDefaultCompartmentName(QStringLiteral("A")));
                auto finding = compartmentFor(*shelf, compartment);
                draft.compartmentId = co_await std::move(finding);
            }
            auto adding = _collection.addToCollection(release, draft);
            co_await std::move(adding);
            ++report.imported;
        } catch (const std::exception &error) {
            // Rows are counted from 1 with the header as the first, so the first data line is
            // reported as 2.
            report.errors.append(currentL10n().csvImportRowError(i + 1, QString::fromUtf8(error.what())));
        }
    }
    co_return report;
}

} // namespace quorvale
