#include "features/scan/batch_entry_rows.h"

#include "app/components/media_badge.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

void BatchEntryRows::show(const QList<BatchEntry> &entries)
{
    beginResetModel();
    _entries = entries;
    endResetModel();
}

void BatchEntryRows::relabel()
{
    if (!_entries.isEmpty())
        emit dataChanged(index(0), index(int(_entries.size()) - 1), {SubtitleRole});
}

int BatchEntryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant BatchEntryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const BatchEntry &entry = _entries.at(index.row());
    switch (role) {
    case CopyIdRole:
        return entry.copyId;
    case TitleRole:
        return entry.title;
    case SubtitleRole: {
        QStringList parts;
        if (!entry.artist.isEmpty())
            parts.append(entry.artist);
        parts.append(mediaBadgeText(entry.mediaType, std::nullopt, currentL10n()));
        if (entry.addedToExisting)
            parts.append(currentL10n().batchEntryExtraCopy());
        return parts.join(QStringLiteral(" · "));
    }
    case CoverHashRole:
        return entry.coverHash.value_or(QString());
    case SeedRole:
        return entry.artist + entry.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchEntryRows::roleNames() const
{
    return {{CopyIdRole, "copyId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {CoverHashRole, "coverHash"},
            {SeedRole, "seed"}};
}

} // namespace quorvale
