#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {
class DatabaseConnection;
}

namespace quorvale::bench {

// The two compartments of a synthetic collection that hold the most copies.
struct BusiestCompartments {
    QString target; // filled to the asked number of copies
    QString source; // left as it is, the place copies are moved from
    QStringList targetCopies; // in shelf order
    QStringList sourceCopies;
};

// Fills the busiest compartment with copies from elsewhere (never from the second busiest) until it
// holds `fill`, numbers both in id order and orders compartments by hand.
BusiestCompartments fillBusiestCompartment(DatabaseConnection &c, int fill);

} // namespace quorvale::bench
