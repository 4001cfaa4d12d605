/*
 * Each operation awaits a check of the root, then hands its arguments to the shared FolderAccess,
 * which does the file work. Whatever either step throws is caught in the same coroutine and goes
 * through fail(), which never returns, so a failed operation yields no result. Nothing is
 * remembered between calls, so the root is looked up afresh each time.
 */
#include "services/sync/folder_transport.h"

#include "channel/platform_exception.h"
#include "core/rooted_folder.h"
#include "l10n/l10n_lookup.h"

#include <QDir>

#include <cerrno>

namespace quorvale {

FolderTransport::FolderTransport(std::shared_ptr<FolderAccess> access) : _access(std::move(access)) {}

QString FolderTransport::permissionHint()
{
    return currentL10n().syncServiceFolderPermission();
}

// Rethrows the error to choose a handler by its type; a type that none names, such as
// std::bad_alloc, passes on unchanged.
void FolderTransport::fail(std::exception_ptr error) const
{
    const AppLocalizations &l10n = currentL10n();
    auto where = [this](const QString &path) {
        // With the root /mnt/sync, "a/b" becomes /mnt/sync/a/b.
        return path.isEmpty() ? rootPath() : QDir(rootPath()).filePath(path);
    };
    try {
        std::rethrow_exception(error);
    } catch (const SyncTransportException &) {
        // Already worded for the user, for example by checkRoot().
        throw;
    } catch (const PosixError &failure) {
        if (failure.code() == EPERM || failure.code() == EACCES)
            throw SyncTransportException(permissionHint());
        throw SyncTransportException(l10n.syncServiceFolderErrorWithPath(failure.description(), where(failure.path())));
    } catch (const PathRefused &refused) {
        throw SyncTransportException(
            l10n.syncServiceFolderErrorWithPath(QString::fromUtf8(refused.what()), where(refused.path())));
    } catch (const PlatformException &answer) {
        throw SyncTransportException(l10n.syncServiceFolderError(answer.message()));
    }
}

// Without this, a missing root would pass for an empty storage, since list() and read() report
// absent items as empty rather than failing.
QCoro::Task<void> FolderTransport::checkRoot()
{
    const bool exists = co_await _access->rootExists();
    if (!exists)
        throw SyncTransportException(currentL10n().syncServiceFolderUnreachable(rootPath()));
}

QCoro::Task<std::optional<QByteArray>> FolderTransport::read(QString path)
{
    try {
        co_await checkRoot();
        co_return co_await _access->read(std::move(path));
    } catch (...) {
        fail(std::current_exception());
    }
}

QCoro::Task<void> FolderTransport::ensureDir(QString path)
{
    try {
        co_await checkRoot();
        co_await _access->mkdir(std::move(path));
    } catch (...) {
        fail(std::current_exception());
    }
}

QCoro::Task<void> FolderTransport::write(QString path, QByteArray bytes)
{
    try {
        co_await checkRoot();
        co_await _access->write(std::move(path), std::move(bytes));
    } catch (...) {
        fail(std::current_exception());
    }
}

QCoro::Task<QList<RemoteEntry>> FolderTransport::list(QString path)
{
    try {
        co_await checkRoot();
        co_return co_await _access->list(std::move(path));
    } catch (...) {
        fail(std::current_exception());
    }
}

QCoro::Task<void> FolderTransport::test()
{
    try {
        const bool exists = co_await _access->rootExists();
        if (!exists)
            throw SyncTransportException(currentL10n().syncServiceFolderMissing(rootPath()));
        const QByteArray probe(1, '\x01');
        // A failed write skips the removal; if the removal fails, the leading dot keeps the
        // leftover out of list().
        co_await _access->write(probeName, probe);
        co_await _access->remove(probeName);
    } catch (...) {
        fail(std::current_exception());
    }
}

} // namespace quorvale
