#include "services/sync/checked_change_file.h"

#include "l10n/l10n_lookup.h"
#include "services/sync/sync_report.h"

#include <new>

namespace quorvale {

namespace {

const QString kExtension = QStringLiteral(".json.gz");

std::string describeEntry(const RemoteChange &change, qsizetype index)
{
    return "entry " + std::to_string(index) + " has seq " + std::to_string(change.seq);
}

} // namespace

DamagedChangeFileException::DamagedChangeFileException(QString device, QString file, const std::string &detail)
    : std::runtime_error("change file " + file.toStdString() + " of device " + device.toStdString() + ": " + detail),
      Failure(FailureKind::sync),
      _device(std::move(device)), _file(std::move(file))
{
}

QString DamagedChangeFileException::message() const
{
    // The name's numbers are what the user can match with the storage; the extension adds nothing.
    const QString range = _file.endsWith(kExtension) ? _file.chopped(kExtension.size()) : _file;
    return currentL10n().syncServiceChangeFileDamaged(range, _device);
}

QList<RemoteChange> readCheckedChangeFile(const QByteArray &bytes, const QString &device,
                                          const SyncStorage::ChangeFileName &file)
{
    QList<RemoteChange> changes;
    try {
        changes = SyncStorage::readChangeFile(bytes, device);
    } catch (const SyncFormatException &) {
        throw; // a newer writer, not a damaged file
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &error) {
        throw DamagedChangeFileException(device, file.name, error.what());
    }
    // An entry beyond the name's range would move the cursor past changes never read; one before
    // it or out of order was never written by the device as such.
    qint64 previous = file.first - 1;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const RemoteChange &change = changes.at(i);
        if (change.seq < file.first || change.seq > file.last)
            throw DamagedChangeFileException(device, file.name, describeEntry(change, i) + ", outside the name's range");
        if (change.seq <= previous)
            throw DamagedChangeFileException(device, file.name, describeEntry(change, i) + ", not after the one before");
        previous = change.seq;
    }
    return changes;
}

} // namespace quorvale
