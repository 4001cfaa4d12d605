#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale {

// What one sync run did; every counter starts at 0.
struct SyncReport {
    int pushed = 0;          // change entries written to change files
    int pulled = 0;          // received changes handed to the merge
    int conflicts = 0;       // conflicts the merge recorded during the run
    int blobsUploaded = 0;   // images written to the storage
    int blobsDownloaded = 0; // images fetched and stored here
    int blobsMissing = 0;    // referenced images neither here nor obtainable from the storage
    int devicesHeldBack = 0; // other devices whose changes stop at a damaged change file

    // "SyncReport(pushed: 1, pulled: 2, conflicts: 0, blobs ↑3 ↓4, missing 0)", and ", held back 1"
    // before the ")" when a device was held back.
    QString toString() const;

    bool operator==(const SyncReport &) const = default;
};

// A storage or a device that writes a newer format than this build reads; the message is ready to show.
class SyncFormatException : public std::runtime_error, public Failure {
public:
    explicit SyncFormatException(QString message) : std::runtime_error(message.toStdString()), Failure(FailureKind::sync), _message(std::move(message)) {}

    const QString &message() const { return _message; }

private:
    QString _message;
};

// A run that did all it could while another device's changes were held back at a damaged change
// file: the report says what was done, the message (ready to show) names the device and the file.
// The run counts as failed, so it is tried again until that device has written the file anew.
class SyncHeldBackException : public std::runtime_error, public Failure {
public:
    SyncHeldBackException(SyncReport report, QString message)
        : std::runtime_error(message.toStdString()), Failure(FailureKind::sync), _report(report), _message(std::move(message))
    {
    }

    const SyncReport &report() const { return _report; }
    const QString &message() const { return _message; }

private:
    SyncReport _report;
    QString _message;
};

} // namespace quorvale
