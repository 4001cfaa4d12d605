#pragma once

#include "data/db/database_connection.h"
#include "data/db/row_follower.h"

#include <utility>

namespace quorvale {

// State kept beside the connection that is read whole once and then, after the connection's own
// writes, only where the followed rows say it changed. `Changes` gathers what the rows name
// (`unite`, `isEmpty`); the subclass reads everything (`load`) or the part the changes touched
// (`update`). A write by another program, a lost track, or the rollback of a transaction the
// whole read happened in makes the next call read everything again; any other rollback reads
// again what the undone rows named.
template<typename Changes>
class ChangeFollower : public RowFollower {
public:
    void committed() override
    {
        _uncommitted = {};
        _readUncommitted = false;
    }
    void rolledBack() override
    {
        // Whatever was undone is read again; what was not reads the same. A read of everything
        // inside the transaction also saw rows written before the rows were followed.
        _pending.unite(_uncommitted);
        if (_readUncommitted)
            _loaded = false;
    }
    void lostTrack() override { _loaded = false; }

protected:
    // Everything read again into the kept state.
    virtual void load(DatabaseConnection &c) = 0;
    // The kept state brought up to date with the changes; false when they touch too much and
    // everything is read instead.
    virtual bool update(DatabaseConnection &c, const Changes &changes) = 0;

    // The state of type `Kept` beside the connection, brought up to date: what each subclass's
    // `of` hands out.
    template<typename Kept>
    static Kept &keptBeside(DatabaseConnection &c)
    {
        Kept &kept = c.derived<Kept>();
        kept.bringUpToDate(c);
        return kept;
    }

    // Rows handed over that must be read again.
    void note(const Changes &changed)
    {
        _pending.unite(changed);
        _uncommitted.unite(changed);
    }
    // Rows taken over as they were handed, read again only if their transaction is undone.
    Changes &takenOver() { return _uncommitted; }

    void bringUpToDate(DatabaseConnection &c)
    {
        if (!c.changedElsewhere(_dataVersion) && _loaded) {
            if (_pending.isEmpty())
                return;
            if (update(c, std::exchange(_pending, {})))
                return;
        }
        _pending = {};
        load(c);
        _readUncommitted = c.inTransaction();
        _loaded = true;
    }

private:
    bool _loaded = false;
    bool _readUncommitted = false; // read whole inside a transaction that has not ended yet
    qint64 _dataVersion = -1;      // of the file when last seen
    Changes _pending;              // handed over, not yet read again
    Changes _uncommitted;          // handed over since the last commit: a rollback sends them back to _pending
};

} // namespace quorvale
