#pragma once

#include "services/scan/batch_scan_controller.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The items saved in this run, newest first: {copyId, title, subtitle, coverHash, seed}.
class BatchEntryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { CopyIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, CoverHashRole, SeedRole };

    using QAbstractListModel::QAbstractListModel;

    void show(const QList<BatchEntry> &entries);
    // The interface language changed: the subtitles name the medium in it.
    void relabel();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<BatchEntry> _entries;
};

} // namespace quorvale
