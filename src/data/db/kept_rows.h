#pragma once

#include "data/db/database_connection.h"
#include "data/db/row_follower.h"

#include <memory>
#include <utility>

namespace quorvale {

// The result of one read kept beside the connection (database thread) until something it comes
// from changes: a change the connection makes to a followed column, a write by another program, or
// a rollback makes the next call read it again. Subclasses name the columns their read depends on,
// in its joins and conditions as well as its results.
template<typename Rows>
class KeptRows : public RowFollower {
public:
    void rowChanged(const QString &, const QVariantList *before, const QVariantList *after) override
    {
        // A write that leaves every followed column as it was (a renumbered position, a note)
        // changes nothing read.
        if (before && after && *before == *after)
            return;
        _rows.reset();
    }
    void committed() override {}
    void rolledBack() override { _rows.reset(); }
    void lostTrack() override { _rows.reset(); }

protected:
    // The kept rows, or what `read(c)` gives now when they are out of date.
    template<typename Read>
    std::shared_ptr<const Rows> kept(DatabaseConnection &c, Read read)
    {
        if (c.changedElsewhere(_dataVersion))
            _rows.reset();
        if (!_rows)
            _rows = std::make_shared<const Rows>(read(c));
        return _rows;
    }

private:
    qint64 _dataVersion = -1; // of the file when last seen
    std::shared_ptr<const Rows> _rows; // none: to be read
};

} // namespace quorvale
