#pragma once

#include "services/sync/change_ranges.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <deque>
#include <optional>

namespace quorvale {

class AppDatabase;

// The change files of one push, in ascending order of their numbers, each encoded (JSON, gzip) on a
// worker while the files before it are being sent: the push sends at the pace of the storage, not of
// the encoding. Several batches of the log are selected in one database job, and new ones are
// selected while some are still waiting, so changes recorded during the push are sent by it too.
class ChangeFilesAhead {
public:
    struct File {
        QString name;
        qint64 first = 0;
        qint64 last = 0;
        int entries = 0;
        QByteArray bytes;
    };

    // `covered` are the numbers sound files of the device already hold; `ahead` the files encoded at
    // most before the one taken.
    ChangeFilesAhead(AppDatabase &database, QString device, ChangeRanges covered, int ahead);

    // The content of the change file holding these rows of the device's log.
    static QByteArray encode(const QList<ChangeLogRow> &rows, const QString &device);
    static QByteArray encode(const QList<SyncStorage::ChangeLogText> &rows, const QString &device);

    // The next file, or nothing once the log holds no row above the last file that none covers.
    QCoro::Task<std::optional<File>> next();

private:
    struct Pending {
        QString name;
        qint64 first = 0;
        qint64 last = 0;
        int entries = 0;
        QCoro::Task<QByteArray> bytes;
    };

    using Batches = QList<QList<SyncStorage::ChangeLogText>>;
    // Starts selecting up to `batches` batches after the last selected; the selection runs on the
    // database thread while the files already selected are encoded and sent.
    void startSelecting(int batches);
    // Starts the next selection when none runs, the log may hold more and half the files are taken.
    void topUp();
    // Waits for the selection under way and starts encoding what it found.
    QCoro::Task<void> takeSelection();

    AppDatabase &_database;
    QString _device;
    ChangeRanges _covered;
    int _ahead;
    qint64 _after = 0;     // the last number selected
    bool _drained = false; // the last selection reached the end of the log
    std::deque<Pending> _pending;
    // The selection under way, which touches nothing of this object: one left running when the
    // push ends is simply dropped.
    std::optional<QCoro::Task<Batches>> _selecting;
    int _selectingBatches = 0;
    bool _selectedOnce = false;
};

} // namespace quorvale
