#pragma once

#include <QCoroTask>
#include <QStringList>

namespace quorvale {
class Providers;
}

namespace quorvale::test {

// What seedSampleCollection wrote.
struct SampleCollection {
    QStringList editionIds;     // in the order added
    QStringList shelfIds;
    QStringList compartmentIds; // of every shelf, in shelf order
    int copies = 0;
    int wishes = 0;
};

// Fills the data of a started application's providers, through its repositories and image store,
// with a sample collection: vinyl and CD records of many genres with generated front covers (some
// with a second pressing or a second copy, one without an artist, a few without a cover), two
// shelves whose compartments hold most copies, wishes and market prices. The same call gives
// the same collection, for screens, pictures and tests alike.
QCoro::Task<SampleCollection> seedSampleCollection(Providers &providers);

} // namespace quorvale::test
