#pragma once

#include "core/failure.h"

#include "data/sync/remote_change.h"
#include "services/sync/sync_storage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>
#include <string>

namespace quorvale {

// A change file that cannot be taken as its name declares: it does not decode (cut short, not gzip,
// not JSON, entries of the wrong shape), or an entry's number lies outside the name's range or out
// of order. Nothing of it is applied and its device's cursor stays before it, so the device's later
// files wait too, until that device writes the file again.
class DamagedChangeFileException : public std::runtime_error, public Failure {
public:
    // device: the folder the file lies in; file: its name; detail: what was wrong, for the log.
    DamagedChangeFileException(QString device, QString file, const std::string &detail);

    const QString &device() const { return _device; }
    const QString &file() const { return _file; }
    // "Change file 000000000501-000000001000 of device 3fa2… is damaged; waiting for that device to
    // write it again."
    QString message() const;

private:
    QString _device;
    QString _file;
};

// The changes of a listed change file of `device`, accepted only whole: every entry's number lies
// within the range the file's name declares, in strictly ascending order. Throws
// SyncFormatException for a newer format and DamagedChangeFileException for anything else that
// keeps the file from being read (running out of memory excepted).
QList<RemoteChange> readCheckedChangeFile(const QByteArray &bytes, const QString &device,
                                          const SyncStorage::ChangeFileName &file);

} // namespace quorvale
