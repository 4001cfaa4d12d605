#pragma once

#include "data/repositories/compartment_positions.h"
#include "data/repositories/previous_location.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

class DatabaseConnection;
class SyncTransaction;

// The writes of copy locations shared by the shelf and sorting repositories, inside a run.
struct CopyLocations {
    // The present compartments of the copies (deleted copies included), none for copies without.
    static CompartmentIds compartmentsOf(DatabaseConnection &c, const QStringList &copyIds);
    // Writes compartment and position together (both present, none allowed).
    static void write(SyncTransaction &t, const QString &copyId, const std::optional<QString> &compartmentId,
                      std::optional<int> position);
    // Writes every recorded location back in list order and arranges the compartments involved.
    // A recorded compartment that has since been deleted (or whose shelf has) is not restored: the
    // copy is left without a location rather than pointing at a compartment nobody can see.
    static void restore(SyncTransaction &t, CompartmentPositions &positions, const QList<PreviousLocation> &previous);
    // Whether the compartment is live and stands on a live shelf.
    static bool isLiveCompartment(DatabaseConnection &c, const QString &compartmentId);
};

} // namespace quorvale
