#include "app/platform/file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>

namespace quorvale {

QmlFileDialogs::QmlFileDialogs(QObject *parent) : QObject(parent) {}

QmlFileDialogs *QmlFileDialogs::instance()
{
    static auto *dialogs = new QmlFileDialogs();
    return dialogs;
}

QmlFileDialogs *QmlFileDialogs::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QCoro::Task<QStringList> QmlFileDialogs::awaitAnswer(int request)
{
    for (;;) {
        const auto [id, paths] = co_await qCoro(this, &QmlFileDialogs::answered);
        if (id == request)
            co_return paths;
    }
}

QCoro::Task<QStringList> QmlFileDialogs::open(QString title, QStringList nameFilters, bool multiple)
{
    const int request = _next++;
    auto reply = awaitAnswer(request);
    emit openRequested(request, title, nameFilters, multiple);
    co_return co_await std::move(reply);
}

QCoro::Task<std::optional<QString>> QmlFileDialogs::awaitPath(int request)
{
    const QStringList paths = co_await awaitAnswer(request);
    if (paths.isEmpty() || paths.constFirst().isEmpty())
        co_return std::nullopt;
    co_return paths.constFirst();
}

QCoro::Task<std::optional<QString>> QmlFileDialogs::save(QString title, QString suggestedName)
{
    const int request = _next++;
    auto reply = awaitPath(request);
    emit saveRequested(request, title, suggestedName);
    co_return co_await std::move(reply);
}

QCoro::Task<std::optional<QString>> QmlFileDialogs::folder(QString title, QString acceptLabel)
{
    const int request = _next++;
    auto reply = awaitPath(request);
    emit folderRequested(request, title, acceptLabel);
    co_return co_await std::move(reply);
}

void QmlFileDialogs::answer(int request, const QStringList &paths)
{
    emit answered(request, paths);
}

} // namespace quorvale

namespace quorvale {

QUrl QmlFileDialogs::suggestedLocation(const QString &suggestedName) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedName));
}

} // namespace quorvale
