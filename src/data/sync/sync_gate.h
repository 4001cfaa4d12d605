#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace quorvale {

// Keeps sync runs and restores apart. A restore replaces every table and the device's identity
// under the writer; a run reading or pushing meanwhile would send the old identity's view of a
// history that no longer exists. So a restore waits for the run under way to end and keeps new runs
// out until it is done, and a run waits for a restore under way.
//
// Used on the thread that owns it (the interface thread); the passes release the gate when they go.
class SyncGate : public QObject {
    Q_OBJECT

public:
    // Held for as long as a run or a restore goes on.
    class Pass {
    public:
        Pass() = default;
        Pass(Pass &&other) noexcept;
        Pass &operator=(Pass &&other) noexcept;
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        ~Pass();

        // Lets the gate go before the pass does.
        void release();

    private:
        friend class SyncGate;
        enum class Kind { none, run, restore };
        Pass(SyncGate *gate, Kind kind) : _gate(gate), _kind(kind) {}

        QPointer<SyncGate> _gate;
        Kind _kind = Kind::none;
    };

    explicit SyncGate(QObject *parent = nullptr);

    // For a sync run: waits while a restore is under way.
    QCoro::Task<Pass> enterRun();
    // For a restore: waits for the run (and any restore) under way to end, then keeps runs out until
    // the pass is released.
    QCoro::Task<Pass> closeForRestore();

    bool restoring() const { return _restoring; }
    int runs() const { return _runs; }

signals:
    // A run or a restore ended.
    void released();

private:
    void leave(Pass::Kind kind);

    int _runs = 0;
    bool _restoring = false;
};

} // namespace quorvale
