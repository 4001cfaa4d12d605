#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;

// A query result that stays current: it loads once when created and again after every committed
// change of a table it reads. Notices that arrive while a load runs, or several in one turn of the
// event loop, lead to one further load; loads never overlap. A rolled-back transaction raises no
// notice, so it never causes a load. Listeners connect to updated() and read the latest value (or
// error) from the typed LiveStream; the stream ends when its last holder lets go.
class LiveStreamBase : public QObject {
    Q_OBJECT

public:
    ~LiveStreamBase() override;

    // Number of loads finished so far (each one emitted updated()).
    int emissions() const { return _emissions; }

signals:
    // A load finished: value() or error() holds its outcome.
    void updated();

protected:
    LiveStreamBase(AppDatabase &db, const QSet<QString> &tables);
    // Starts the first load; called once by the creator after construction.
    void start();
    // One load; must not touch the object after a suspension unless it is still alive.
    virtual QCoro::Task<void> loadOnce() = 0;
    void finished();

private:
    void invalidate();
    QCoro::Task<void> pump();

    bool _running = false;
    bool _stale = false;
    bool _scheduled = false;
    int _emissions = 0;
};

template<typename T>
class LiveStream final : public LiveStreamBase {
public:
    // The loader must own what it needs (take its arguments by value), since a load may outlive
    // the call that started it.
    using Loader = std::function<QCoro::Task<T>()>;

    static std::shared_ptr<LiveStream> create(AppDatabase &db, const QSet<QString> &tables, Loader loader)
    {
        std::shared_ptr<LiveStream> stream(new LiveStream(db, tables, std::move(loader)));
        stream->start();
        return stream;
    }

    // The latest result; none before the first load and after a failed one.
    const std::optional<T> &value() const { return _value; }
    // The failure of the latest load, if it failed.
    std::exception_ptr error() const { return _error; }

private:
    LiveStream(AppDatabase &db, const QSet<QString> &tables, Loader loader)
        : LiveStreamBase(db, tables), _loader(std::move(loader))
    {
    }

    QCoro::Task<void> loadOnce() override
    {
        QPointer<LiveStreamBase> self(this);
        std::optional<T> value;
        std::exception_ptr error;
        try {
            auto task = _loader();
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        _value = std::move(value);
        _error = error;
        finished();
    }

    Loader _loader;
    std::optional<T> _value;
    std::exception_ptr _error;
};

} // namespace quorvale
