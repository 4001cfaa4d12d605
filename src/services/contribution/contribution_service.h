#pragma once

#include "domain/enumerations.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;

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
    explicit ContributionService(std::shared_ptr<AppDatabase> database);

    // Live editions with a live copy and neither a MusicBrainz nor a Discogs release id, by artist
    // and then title, without regard to case.
    QCoro::Task<QList<ContributionCandidate>> candidates() const;

private:
    std::shared_ptr<AppDatabase> _database;
};

} // namespace quorvale
