#pragma once

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/changed_keys.h"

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

// What happened between two loads of a stream, for loaders that refresh only what changed.
struct StreamChanges {
    // The first load: there is nothing to build on.
    bool initial = true;
    // The watched tables that changed since the previous load began.
    QSet<QString> tables;
    ChangedKeys keys;
};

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
    // A load under way handed on a first part of its value (see LiveStream::preview()).
    void previewed();

protected:
    LiveStreamBase(AppDatabase &db, const QSet<QString> &tables);
    // Starts the first load; called once by the creator after construction.
    void start();
    // One load; must not touch the object after a suspension unless it is still alive.
    virtual QCoro::Task<void> loadOnce(StreamChanges changes) = 0;
    void finished();

private:
    void invalidate();
    QCoro::Task<void> pump();

    StreamChanges _changes;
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
    // A loader that is told what changed since its previous load.
    using FollowingLoader = std::function<QCoro::Task<T>(StreamChanges)>;
    // Hands on a first part of the value a load is making, while it makes the rest.
    using Preview = std::function<void(T)>;
    // A loader that may preview a part of its value before it returns the whole.
    using PreviewingLoader = std::function<QCoro::Task<T>(StreamChanges, Preview)>;

    static std::shared_ptr<LiveStream> create(AppDatabase &db, const QSet<QString> &tables, Loader loader)
    {
        return createFollowing(db, tables, [loader = std::move(loader)](StreamChanges) { return loader(); });
    }

    static std::shared_ptr<LiveStream> createFollowing(AppDatabase &db, const QSet<QString> &tables,
                                                       FollowingLoader loader)
    {
        return createPreviewing(db, tables, [loader = std::move(loader)](StreamChanges changes, Preview) {
            return loader(std::move(changes));
        });
    }

    static std::shared_ptr<LiveStream> createPreviewing(AppDatabase &db, const QSet<QString> &tables,
                                                        PreviewingLoader loader)
    {
        std::shared_ptr<LiveStream> stream(new LiveStream(db, tables, std::move(loader)));
        stream->start();
        return stream;
    }

    // The latest result; none before the first load and after a failed one.
    const std::optional<T> &value() const { return _value; }
    // A first part of the value the running load is making (the first screenful of a long list),
    // for showing at once; never a whole value, so nothing that counts or selects may take it for
    // one. Empty when no load runs and once the load that made it ends.
    const std::optional<T> &preview() const { return _preview; }
    // The failure of the latest load, if it failed.
    std::exception_ptr error() const { return _error; }

private:
    LiveStream(AppDatabase &db, const QSet<QString> &tables, PreviewingLoader loader)
        : LiveStreamBase(db, tables), _loader(std::move(loader))
    {
    }

    QCoro::Task<void> loadOnce(StreamChanges changes) override
    {
        QPointer<LiveStreamBase> self(this);
        std::optional<T> value;
        std::exception_ptr error;
        Preview preview = [self, this](T part) {
            if (!self)
                return;
            _preview = std::move(part);
            emit previewed();
        };
        try {
            auto task = _loader(std::move(changes), std::move(preview));
            value.emplace(co_await std::move(task));
        } catch (...) {
            // Kept as the stream's error, which the screens show.
            error = std::current_exception();
            logCaught(lcDatabase, QStringLiteral("Reading a list"), error);
        }
        if (!self)
            co_return;
        _preview.reset();
        _value = std::move(value);
        _error = error;
        finished();
    }

    PreviewingLoader _loader;
    std::optional<T> _value;
    std::optional<T> _preview;
    std::exception_ptr _error;
};

} // namespace quorvale
