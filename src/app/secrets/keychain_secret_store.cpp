/*
 * Keeps secrets in the system keychain with one QtKeychain job per operation. Each job lives in
 * the coroutine that awaits run() on it, and its error is examined afterwards. Reading turns
 * failures into "none", while writing throws them.
 */
#include "app/secrets/keychain_secret_store.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QtDebug>

#include <memory>
#include <qt6keychain/keychain.h>

namespace quorvale {
namespace {

// Runs one keychain job to its end. The job is started only after its end is being listened for,
// because a job without a backend may finish at once.
QCoro::Task<void> run(QKeychain::Job &job)
{
    // Shared because the connected lambda must be copyable, which a QPromise is not.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    QObject::connect(&job, &QKeychain::Job::finished, &job, [promise]() { promise->finish(); });
    // The job is a local object of the caller, which still reads its error and text after the end,
    // so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    co_await finished;
}

QString describe(const QKeychain::Job &job, const QString &key)
{
    return QStringLiteral("The system keychain could not store \"%1\": %2").arg(key, job.errorString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : _service(std::move(service)) {}

// The key is taken by value so that it stays alive while the coroutine is suspended.
QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(_service);
    job.setKey(key);
    co_await run(job);
    if (job.error() == QKeychain::NoError)
        co_return job.textData();
    // A missing entry is an ordinary answer and is not logged.
    if (job.error() != QKeychain::EntryNotFound)
        qDebug() << "Quorvale: keychain read failed:" << job.errorString();
    co_return std::nullopt;
}

QCoro::Task<void> KeychainSecretStore::write(QString key, std::optional<QString> value)
{
    if (value && !value->isEmpty()) {
        QKeychain::WritePasswordJob job(_service);
        job.setKey(key);
        job.setTextData(*value);
        co_await run(job);
        if (job.error() != QKeychain::NoError)
            throw SecretStoreException(describe(job, key));
        co_return;
    }
    QKeychain::DeletePasswordJob job(_service);
    job.setKey(key);
    co_await run(job);
    // Removing an item that does not exist counts as success.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw SecretStoreException(describe(job, key));
}

} // namespace quorvale
