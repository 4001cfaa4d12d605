#pragma once

#include "domain/enumerations.h"
#include "services/contribution/contribution_seed.h"

#include <QCoroTask>
#include <QUrl>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class CollectionRepository;

// An owned edition that neither catalogue knows.
struct ContributionCandidate {
    QString editionId;
    QString artist;
    QString title;
    std::optional<int> year;
    std::optional<QString> label;
    std::optional<QString> catalogNumber;
    MediaType media = MediaType::vinyl;
    int trackCount = 0;

    bool operator==(const ContributionCandidate &) const = default;
};

// The records that could be added to MusicBrainz.
class ContributionService {
public:
    ContributionService(std::shared_ptr<AppDatabase> database, std::shared_ptr<CollectionRepository> collection);

    // Live editions with a live copy and neither a MusicBrainz nor a Discogs release id, by artist
    // and then title, without regard to case.
    QCoro::Task<QList<ContributionCandidate>> candidates() const;
    // The editor's seed of the edition; none when it is missing or deleted.
    QCoro::Task<std::optional<ReleaseSeed>> seedFor(QString editionId) const;
    static bool isRedirect(const QUrl &url) { return isContributionRedirect(url); }
    static std::optional<QString> mbidFrom(const QUrl &url) { return releaseMbidFrom(url); }
    QCoro::Task<void> link(QString editionId, QString mbReleaseId) const;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<CollectionRepository> _collection;
};

} // namespace quorvale
