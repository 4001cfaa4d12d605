#pragma once

#include "features/scan/batch_entry_rows.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class BatchScanModel;

// The batch screen's run list: what this run added, each with an Undo by its copy id, the count
// and the header that also counts the skipped items, and whether the way on to sorting shows.
class BatchRunListModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quorvale::BatchEntryRows *entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Empty while the run has neither saved nor skipped an item.
    Q_PROPERTY(QString sessionHeader READ sessionHeader NOTIFY changed)
    Q_PROPERTY(bool sortShown READ sortShown NOTIFY changed)

public:
    explicit BatchRunListModel(BatchScanModel *screen);

    BatchEntryRows *entries() const { return _entries; }
    int entryCount() const;
    QString countText() const;
    QString sessionHeader() const;
    bool sortShown() const;

    Q_INVOKABLE void undo(const QString &copyId);

    // The run's state moved on: the rows follow it. `relabel` after the interface language changed.
    void refresh();
    void relabel();

signals:
    // Forwarded from the screen whenever what it shows changed.
    void changed();
    void failed(const QString &text);

private:
    BatchScanModel *_screen;
    BatchEntryRows *_entries;
    QList<BatchEntry> _shown;
};

} // namespace quorvale
