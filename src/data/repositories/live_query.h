#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace quorvale {

class AppDatabase;

// A stream of query results: computes once when created and again whenever one of the watched
// tables changes. At most one computation runs at a time; any number of changes during one cause
// exactly one more. Errors arrive as failed() and the stream stays open. Lives on the thread that
// owns the database handle.
class LiveQueryBase : public QObject {
    Q_OBJECT

public:
    ~LiveQueryBase() override;
    // Computations finished so far (successful or not).
    int computations() const { return _computations; }

signals:
    void changed(); // a new value is available
    void failed(const QString &message);

protected:
    LiveQueryBase(AppDatabase &db, const QSet<QString> &tables, QObject *parent);
    // Stores the new value; must not touch the object after its own wait when `alive` is null.
    virtual QCoro::Task<void> compute(QPointer<LiveQueryBase> alive) = 0;

private:
    QCoro::Task<void> refresh();

    bool _running = false;
    bool _again = false;
    int _computations = 0;
};

template<typename T>
class LiveQuery : public LiveQueryBase {
public:
    using Compute = std::function<QCoro::Task<T>()>;

    LiveQuery(AppDatabase &db, const QSet<QString> &tables, Compute compute, QObject *parent = nullptr)
        : LiveQueryBase(db, tables, parent), _compute(std::move(compute))
    {
    }

    // The latest value; none until the first computation succeeds.
    const std::optional<T> &value() const { return _value; }

protected:
    QCoro::Task<void> compute(QPointer<LiveQueryBase> alive) override
    {
        const Compute compute = _compute; // the object may go while this waits
        auto task = compute();
        T value = co_await std::move(task);
        if (alive)
            _value = std::move(value);
    }

private:
    Compute _compute;
    std::optional<T> _value;
};

} // namespace quorvale
