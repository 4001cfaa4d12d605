#include "services/import_export/exports.h"

#include "data/db/database_connection.h"
#include "data/repositories/shelf_repository.h"
#include "domain/enumeration_labels.h"
#include "services/import_export/backup_manifest.h"
#include "services/import_export/csv_writer.h"

#include <QDateTime>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quorvale {
namespace {

using Json = nlohmann::ordered_json;

const QString collectionSql = QStringLiteral(
    "SELECT r.artist_display, r.title, e.media_type, e.format, e.disc_count, e.year, r.original_year, e.label, "
    "e.catalog_number, e.barcode, e.country, r.genres, r.styles, c.media_condition, c.sleeve_condition, "
    "c.purchase_date, c.purchase_price, c.currency, c.seller, c.rating, c.notes, s.name, k.name, c.position, "
    "e.discogs_release_id, e.mb_release_id, c.created_at "
    "FROM copies c "
    "JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
    "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
    "LEFT JOIN compartments k ON k.id = c.compartment_id AND k.deleted = 0 "
    "LEFT JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 "
    "WHERE c.deleted = 0 "
    "ORDER BY r.artist_norm, COALESCE(r.original_year, e.year), r.title_norm, c.created_at, c.id");

// The column positions of collectionSql.
namespace col {
enum Source {
    artist, title, media, format, discs, year, originalYear, label, catalogNumber, barcode, country, genres,
    styles, mediaCondition, sleeveCondition, purchaseDate, purchasePrice, currency, seller, rating, notes,
    shelf, compartment, position, discogsId, mbId, createdAt
};
} // namespace col

// A stored value as SQLite keeps it: integers plain, reals with their decimal point, texts as they are.
QString cell(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return CsvWriter::real(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value.toString();
    }
}

QString localDate(const QVariant &millis)
{
    if (millis.isNull() || millis.toLongLong() == 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(millis.toLongLong()).toLocalTime().date().toString(Qt::ISODate);
}

// A stored JSON list of texts joined by ", "; empty for an empty text or JSON other than a list. A
// text that is no JSON at all fails the export.
QString joinedList(const QVariant &stored)
{
    const QByteArray text = stored.toString().toUtf8();
    if (text.isEmpty())
        return {};
    const Json list = Json::parse(text.constData(), text.constData() + text.size());
    if (!list.is_array())
        return {};
    QStringList items;
    for (const Json &item : list)
        items.append(QString::fromStdString(item.is_string() ? item.get<std::string>() : item.dump()));
    return items.join(QLatin1String(", "));
}

QString conditionCell(const QVariant &stored)
{
    const std::optional<Condition> condition = stored.isNull() ? std::nullopt : tryParseCondition(stored.toString());
    return condition ? conditionCode(*condition) : QString();
}

// UTF-8 as a JSON string, escaped as the library escapes it (quote, backslash, the named control
// characters, the others as \u00xx; everything else as it stands), runs of plain bytes at once.
void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char *run = utf8.data();
    const char *const end = utf8.data() + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    out.append(run, end - run);
    out += '"';
}

// A stored text as a JSON string. Text beyond ASCII goes through its decoded form, so bytes that
// are no UTF-8 come out as replacement characters, never as an invalid document.
void appendText(QByteArray &out, QByteArrayView utf8)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (ascii) {
        appendEscaped(out, utf8);
        return;
    }
    const QByteArray clean = QString::fromUtf8(utf8).toUtf8();
    appendEscaped(out, clean);
}

// A stored value as JSON, written straight into the document from the statement: a value object,
// or even a decoded text, per cell would cost more than the rest of the export.
void appendValue(QByteArray &out, const SqlCursor &row, int column)
{
    if (row.isText(column)) {
        appendText(out, row.utf8(column));
        return;
    }
    const QVariant value = row.value(column);
    if (value.isNull()) {
        out += "null";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
        out += Json(value.toDouble()).dump().c_str();
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::QByteArray:
        appendEscaped(out, value.toByteArray().toBase64());
        return;
    default:
        appendText(out, value.toString().toUtf8());
    }
}

// The key lines of a table's rows, in the order the table has its columns, as its rows list them.
QByteArrayList keyLines(DatabaseConnection &c, const QString &table)
{
    QByteArrayList keys;
    for (const SqlRow &column : c.select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        keys.append("      " + QByteArray::fromStdString(Json(column.at(0).toString().toStdString()).dump()) + ": ");
    return keys;
}

// About as much as the document will take or more, from what SQLite knows without reading a row:
// the key lines of every stored row, and the file's bytes, which hold every value besides the
// change log, the clocks and the indexes. Reserved once, the document is not moved to a larger block: a
// regrowth copies everything written so far into fresh memory, and fresh pages are what the
// export spends most of its time on. Pages beyond the end are never touched, so the excess costs
// address space, not memory.
qsizetype documentEstimate(DatabaseConnection &c)
{
    constexpr qint64 rowFraming = 16; // the braces, the breaks and the commas of one row
    constexpr qint64 limit = qint64(1) << 32;
    qint64 estimate = c.selectValue(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size")).toLongLong();
    for (const QString &table : Exports::jsonTables()) {
        qint64 keys = rowFraming;
        for (const QByteArray &key : keyLines(c, table))
            keys += key.size() + 4; // the comma and break, or a text value's quotes
        const qint64 rows = c.selectValue(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table))).toLongLong();
        estimate += rows * keys;
    }
    return qsizetype(std::min(estimate, limit));
}

// The document is written row by row as the library would write the whole object with an indent of
// two: building every row as a JSON value first would hold the collection several times over.
void appendTable(QByteArray &out, DatabaseConnection &c, const QString &table)
{
    out += "  ";
    out += Json(table.toStdString()).dump().c_str();
    out += ": [";
    const QByteArrayList keys = keyLines(c, table);
    bool first = true;
    c.scan(QStringLiteral("SELECT * FROM %1 WHERE deleted = 0").arg(quoteIdentifier(table)), {}, [&](const SqlCursor &row) {
        out += first ? "\n    {\n" : ",\n    {\n";
        first = false;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += ",\n";
            out += keys.at(i);
            appendValue(out, row, int(i));
        }
        out += "\n    }";
    });
    out += first ? "]" : "\n  ]";
}

} // namespace

const QStringList &Exports::jsonTables()
{
    static const QStringList tables{
        QStringLiteral("artists"),         QStringLiteral("releases"),     QStringLiteral("release_artists"),
        QStringLiteral("editions"),        QStringLiteral("tracks"),       QStringLiteral("shelves"),
        QStringLiteral("compartments"),    QStringLiteral("main_genres"),  QStringLiteral("placement_rules"),
        QStringLiteral("synced_prefs"),    QStringLiteral("copies"),       QStringLiteral("images"),
        QStringLiteral("wishlist_items")};
    return tables;
}

const QStringList &Exports::collectionHeader()
{
    static const QStringList header{
        QStringLiteral("Artist"),          QStringLiteral("Title"),          QStringLiteral("Media"),
        QStringLiteral("Format"),          QStringLiteral("Discs"),          QStringLiteral("Year"),
        QStringLiteral("Original Year"),   QStringLiteral("Label"),          QStringLiteral("Catalog Number"),
        QStringLiteral("Barcode"),         QStringLiteral("Country"),        QStringLiteral("Genres"),
        QStringLiteral("Styles"),          QStringLiteral("Media Condition"), QStringLiteral("Sleeve Condition"),
        QStringLiteral("Purchase Date"),   QStringLiteral("Purchase Price"), QStringLiteral("Currency"),
        QStringLiteral("Seller"),          QStringLiteral("Rating"),         QStringLiteral("Notes"),
        QStringLiteral("Shelf"),           QStringLiteral("Compartment"),    QStringLiteral("Position"),
        QStringLiteral("Discogs Release ID"), QStringLiteral("MusicBrainz Release ID"), QStringLiteral("Added")};
    return header;
}

const QStringList &Exports::shelvesHeader()
{
    static const QStringList header{QStringLiteral("Shelf"),    QStringLiteral("Room"),
                                    QStringLiteral("Compartment"), QStringLiteral("Capacity"),
                                    QStringLiteral("Occupied"), QStringLiteral("Position"),
                                    QStringLiteral("Artist"),   QStringLiteral("Title"),
                                    QStringLiteral("Media"),    QStringLiteral("Format"),
                                    QStringLiteral("Catalog Number")};
    return header;
}

QByteArray Exports::json(DatabaseConnection &c, qint64 exportedAtMicros)
{
    QByteArray out;
    out.reserve(documentEstimate(c));
    out += "{\n  \"app\": ";
    out += Json(backup_format::appName.toStdString()).dump().c_str();
    out += ",\n  \"format\": " + QByteArray::number(backup_format::format);
    out += ",\n  \"exportedAt\": ";
    out += Json(backup_format::isoUtc(exportedAtMicros).toStdString()).dump().c_str();
    for (const QString &table : jsonTables()) {
        out += ",\n";
        appendTable(out, c, table);
    }
    out += "\n}";
    return out;
}

QString Exports::collectionCsv(DatabaseConnection &c, const AppLocalizations &l10n)
{
    QList<QStringList> lines{collectionHeader()};
    for (const SqlRow &row : c.select(collectionSql)) {
        const MediaType mediaType = parseEnum<MediaType>(row.at(col::media).toString());
        lines.append({
            cell(row.at(col::artist)), cell(row.at(col::title)), labelIn(mediaType, l10n),
            labelIn(parseReleaseFormat(row.at(col::format).toString(), mediaType), l10n), cell(row.at(col::discs)),
            cell(row.at(col::year)), cell(row.at(col::originalYear)), cell(row.at(col::label)), cell(row.at(col::catalogNumber)),
            cell(row.at(col::barcode)), cell(row.at(col::country)), joinedList(row.at(col::genres)), joinedList(row.at(col::styles)),
            conditionCell(row.at(col::mediaCondition)), conditionCell(row.at(col::sleeveCondition)),
            localDate(row.at(col::purchaseDate)), cell(row.at(col::purchasePrice)), cell(row.at(col::currency)), cell(row.at(col::seller)),
            cell(row.at(col::rating)), cell(row.at(col::notes)), cell(row.at(col::shelf)), cell(row.at(col::compartment)),
            cell(row.at(col::position)), cell(row.at(col::discogsId)), cell(row.at(col::mbId)), localDate(row.at(col::createdAt)),
        });
    }
    return CsvWriter::write(lines);
}

QString Exports::shelvesCsv(DatabaseConnection &c, const AppLocalizations &l10n)
{
    const auto optional = [](const auto &value) { return value ? QString::number(*value) : QString(); };
    QList<QStringList> lines{shelvesHeader()};
    for (const ShelfWithStats &shelf : ShelfRepository::shelves(c)) {
        for (const CompartmentStats &stats : shelf.compartments) {
            const QStringList place{shelf.shelf.name, shelf.shelf.room.value_or(QString()), stats.compartment.name,
                                    optional(stats.compartment.capacity)};
            const QList<ShelvedCopy> copies = ShelfRepository::contents(c, stats.compartment.id);
            if (copies.isEmpty()) {
                lines.append(place + QStringList{QStringLiteral("0"), {}, {}, {}, {}, {}, {}});
                continue;
            }
            const QString occupied = QString::number(stats.vinyl + stats.cd);
            for (const ShelvedCopy &copy : copies) {
                const QVariant catalogNumber =
                    c.selectValue(QStringLiteral("SELECT catalog_number FROM editions WHERE id = ?"), {copy.editionId});
                lines.append(place
                             + QStringList{occupied, optional(copy.position), copy.artistDisplay, copy.title,
                                           labelIn(copy.mediaType, l10n), labelIn(copy.format, l10n),
                                           cell(catalogNumber)});
            }
        }
    }
    return CsvWriter::write(lines);
}

} // namespace quorvale
