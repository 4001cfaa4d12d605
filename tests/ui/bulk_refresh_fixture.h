#pragma once

#include "app/bulk_refresh/bulk_refresh_controller.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace quorvale {
class AppDatabase;
class BulkRefreshService;
class CollectionRepository;
class SyncWriter;
} // namespace quorvale

// A bulk refresh of its own for the Qt Quick tests: a fresh collection of editions linked to a
// catalogue that answers in-process, which the test can hold, release or take offline.
// QML: `bulkRefreshFixture.reset(3)`, `.controller`, `.hold()`, `.releaseOne()`, `.offline = true`,
// `.missing = true`.
class BulkRefreshFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(quorvale::BulkRefreshController *controller READ controller NOTIFY controllerChanged)
    Q_PROPERTY(bool offline MEMBER _offline NOTIFY changed)
    // The catalogue no longer knows the releases.
    Q_PROPERTY(bool missing MEMBER _missing NOTIFY changed)
    // Fetches waiting to be released.
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)

public:
    explicit BulkRefreshFixture(QString home);
    ~BulkRefreshFixture() override;

    quorvale::BulkRefreshController *controller() const { return _controller.get(); }
    int waiting() const { return _waiting; }

    // A new collection of `editions` owned editions without tracks, and a new controller over it.
    Q_INVOKABLE void reset(int editions);
    // From now on every fetch waits for releaseOne().
    Q_INVOKABLE void hold();
    Q_INVOKABLE void releaseOne();
    // Releases every waiting fetch and answers the next ones at once.
    Q_INVOKABLE void releaseAll();

signals:
    void controllerChanged();
    void changed();
    void released();

private:
    friend class FixtureCatalogue;
    QCoro::Task<void> answerTurn();

    QString _home;
    std::unique_ptr<QTemporaryDir> _folder;
    std::shared_ptr<quorvale::AppDatabase> _db;
    std::shared_ptr<quorvale::SyncWriter> _writer;
    std::shared_ptr<quorvale::CollectionRepository> _repository;
    std::shared_ptr<quorvale::BulkRefreshService> _service;
    std::unique_ptr<quorvale::BulkRefreshController> _controller;
    bool _held = false;
    bool _offline = false;
    bool _missing = false;
    int _waiting = 0;
};
