#pragma once

#include "app/components/gadget_list_model.h"
#include "services/scan/batch_scan_controller.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// An item saved in this run as its row shows it; `subtitle` names the medium in the interface
// language.
struct BatchEntryRow {
    Q_GADGET
    Q_PROPERTY(QString copyId MEMBER copyId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString coverHash MEMBER coverHash)
    Q_PROPERTY(QString seed MEMBER seed)

public:
    QString copyId;
    QString title;
    QString subtitle;
    QString coverHash;
    QString seed;

    bool operator==(const BatchEntryRow &) const = default;
};

// The items saved in this run, newest first, known by their copy.
class BatchEntryRows : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit BatchEntryRows(QObject *parent = nullptr);

    void show(const QList<BatchEntry> &entries);
    // The interface language changed: the subtitles name the medium in it.
    void relabel() { show(_entries); }

private:
    QList<BatchEntry> _entries;
};

} // namespace quorvale
