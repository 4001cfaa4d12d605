/*
 * Hands out move-only passes that keep runs and a restore from overlapping, by means of a count of
 * runs and a restoring flag. Every pass that ends emits the same released signal, so a waiter
 * checks its own condition again in a loop after each wake. A pass gives its place back through
 * leave when it is released, overwritten or destroyed. If the gate is gone once a wait for a
 * restore ends, the caller gets an empty pass.
 */
#include "data/sync/sync_gate.h"

#include <QCoroSignal>

#include <utility>

namespace quorvale {

SyncGate::Pass::Pass(Pass &&other) noexcept
    : _gate(std::move(other._gate)), _kind(std::exchange(other._kind, Kind::none))
{
}

SyncGate::Pass &SyncGate::Pass::operator=(Pass &&other) noexcept
{
    if (this != &other) {
        release();
        _gate = std::move(other._gate);
        _kind = std::exchange(other._kind, Kind::none);
    }
    return *this;
}

SyncGate::Pass::~Pass()
{
    release();
}

void SyncGate::Pass::release()
{
    // The kind is cleared before leave emits, so a second release, even one made from a slot,
    // cannot count the same run down twice.
    const Kind kind = std::exchange(_kind, Kind::none);
    if (kind != Kind::none && _gate)
        _gate->leave(kind);
    _gate.clear();
}

SyncGate::SyncGate(QObject *parent) : QObject(parent) {}

QCoro::Task<SyncGate::Pass> SyncGate::enterRun()
{
    QPointer<SyncGate> self(this);
    while (self && self->_restoring)
        co_await qCoro(self.data(), &SyncGate::released);
    if (!self)
        co_return Pass();
    ++self->_runs;
    co_return Pass(self.data(), Pass::Kind::run);
}

QCoro::Task<SyncGate::Pass> SyncGate::closeForRestore()
{
    QPointer<SyncGate> self(this);
    while (self && self->_restoring)
        co_await qCoro(self.data(), &SyncGate::released);
    if (!self)
        co_return Pass();
    // From here on no run enters; the ones under way finish first. The pass exists before the wait,
    // so the gate opens again even when this wait is abandoned.
    self->_restoring = true;
    Pass pass(self.data(), Pass::Kind::restore);
    while (self && self->_runs > 0)
        co_await qCoro(self.data(), &SyncGate::released);
    co_return pass;
}

void SyncGate::leave(Pass::Kind kind)
{
    if (kind == Pass::Kind::run)
        --_runs;
    else
        _restoring = false;
    emit released();
}

} // namespace quorvale
