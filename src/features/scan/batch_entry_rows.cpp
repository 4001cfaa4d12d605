/*
 * Turns the entries of a batch run into display rows keyed by copy id. show() keeps the entries as
 * well as the rows, because the subtitle is translated when a row is built and relabel() has to
 * build it again.
 */
#include "features/scan/batch_entry_rows.h"

#include "app/components/media_badge.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

namespace {

BatchEntryRow entryRow(const BatchEntry &entry)
{
    QStringList parts;
    // Without an artist the subtitle starts with the medium, not with a separator.
    if (!entry.artist.isEmpty())
        parts.append(entry.artist);
    parts.append(mediaBadgeText(entry.mediaType, std::nullopt, currentL10n()));
    if (entry.addedToExisting)
        parts.append(currentL10n().batchEntryExtraCopy());
    return {entry.copyId, entry.title, parts.join(QStringLiteral(" · ")), entry.coverHash.value_or(QString()),
            entry.artist + entry.title};
}

} // namespace

BatchEntryRows::BatchEntryRows(QObject *parent) : GadgetListModel(BatchEntryRow::staticMetaObject, "copyId", parent) {}

void BatchEntryRows::show(const QList<BatchEntry> &entries)
{
    // relabel() passes _entries itself, which is harmless: assigning a QList to itself leaves it
    // unchanged.
    _entries = entries;
    QList<BatchEntryRow> rows;
    rows.reserve(entries.size());
    for (const BatchEntry &entry : entries)
        rows.append(entryRow(entry));
    setRows(rows);
}

} // namespace quorvale
