#pragma once

#include "features/scan/scan_candidate_rows.h"
#include "services/scan/batch_scan_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class BatchScanModel;

// The item being decided on the batch screen: what was read, what the catalogues found, the
// filter over the hits and the candidate picked. A candidate is picked by its key; `selected` is
// the picked one's position in the full list, which keys the tiles.
class BatchSelectionModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString inputText READ inputText NOTIFY changed)
    Q_PROPERTY(QString photoPath READ photoPath NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    Q_PROPERTY(QString duplicateTitle READ duplicateTitle NOTIFY changed)
    // The failed catalogues' messages, one per line, while there is no candidate.
    Q_PROPERTY(QString onlineErrors READ onlineErrors NOTIFY changed)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(QString filterEmptyText READ filterEmptyText NOTIFY changed)
    Q_PROPERTY(quorvale::ScanCandidateRows *candidates READ candidates CONSTANT)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)

public:
    explicit BatchSelectionModel(BatchScanModel *screen);

    QString inputText() const;
    QString photoPath() const;
    QString chooseTitle() const;
    QString duplicateTitle() const;
    QString onlineErrors() const;
    bool noMatch() const;
    bool searching() const;
    int totalCount() const;
    int visibleCount() const;
    QString filterEmptyText() const;
    ScanCandidateRows *candidates() const { return _candidates; }
    int selected() const;
    bool canConfirm() const;
    QString confirmText() const;

    // A key no candidate of the item has selects nothing.
    Q_INVOKABLE void select(const QString &candidateKey);
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void setFilter(const QString &text);

    // The run's state moved on: the candidate rows follow it.
    void refresh();

signals:
    // Forwarded from the screen whenever what it shows changed.
    void changed();

private:
    const BatchScanState &state() const;

    BatchScanModel *_screen;
    ScanCandidateRows *_candidates;
};

} // namespace quorvale
