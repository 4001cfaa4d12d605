#pragma once

#include "services/upload/upload_report.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quorvale {

class AppDatabase;
class DiscogsProvider;
class MusicBrainzAccount;
class SyncWriter;

// Pushes the local catalogue to the user's accounts, one way only: owned copies of editions with a
// Discogs release id become instances of the Discogs collection (grades, notes, rating), wishes
// with one become wantlist entries, and the MusicBrainz releases of owned editions join the chosen
// MusicBrainz collection. Nothing is removed online; the only thing kept locally is the link of a
// copy to its Discogs instance, in the copy's synchronised extra column.
//
// Immutable: a run takes what it needs, so the service may be rebuilt while one is going on.
class UploadService {
public:
    using CancelTest = std::function<bool()>;
    using ProgressCallback = std::function<void(const UploadProgress &)>;

    UploadService(std::shared_ptr<AppDatabase> database, std::shared_ptr<SyncWriter> writer, UploadTargets targets,
                  std::shared_ptr<const DiscogsProvider> discogs, std::shared_ptr<MusicBrainzAccount> musicBrainz,
                  QString client);

    // One upload. Failures of single releases are listed in the report; anything else (the account
    // reads, a refusal flagged unauthorised, rate-limited or offline, the database) ends the run
    // with its error.
    QCoro::Task<UploadReport> run(CancelTest cancelled, ProgressCallback progress) const;
    // Whether a run has anything to do.
    bool available() const;

    const UploadTargets &targets() const { return _targets; }

private:
    bool discogsReady() const;
    bool musicBrainzReady() const;

    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<SyncWriter> _writer;
    UploadTargets _targets;
    std::shared_ptr<const DiscogsProvider> _discogs;
    std::shared_ptr<MusicBrainzAccount> _musicBrainz;
    QString _client;

    friend class UploadRun;
};

} // namespace quorvale
