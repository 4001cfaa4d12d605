/*
 * Turns dialogs that are asked for by signal and answered by a call into tasks that can be
 * awaited. A request checks that the dialog's QML loads, takes a number from _next, starts waiting
 * for the answered signal and then emits its own request signal. The host replies through
 * answer(), which emits answered, and the waiting task with the same number ends. The numbers let
 * several requests be open at once.
 */
#include "app/platform/file_dialogs.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QCoroSignal>
#include <QDir>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>

namespace quorvale {
namespace {

Q_LOGGING_CATEGORY(lcDialogs, "quorvale.dialogs")

// Compiles, without creating it, the toolkit's QML dialog of this type: the file the toolkit loads
// when the dialog opens, in the same engine, with its imports. Gives the errors; empty when it loads.
QString dialogLoadErrors(QQmlEngine &engine, const QString &type)
{
    QQmlComponent probe(&engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/%1.qml").arg(type)));
    return probe.isError() ? probe.errorString().trimmed() : QString();
}

} // namespace

// The message is looked up when the failure is made, so a later change of language leaves its text
// as it was.
FileDialogUnavailable::FileDialogUnavailable(QString detail)
    : std::runtime_error(currentL10n().fileDialogUnavailable().toStdString()), Failure(FailureKind::files),
      detail(std::move(detail))
{
}

QmlFileDialogs::QmlFileDialogs(QObject *parent) : QObject(parent) {}

QmlFileDialogs *QmlFileDialogs::instance()
{
    static auto *dialogs = new QmlFileDialogs();
    return dialogs;
}

QmlFileDialogs *QmlFileDialogs::create(QQmlEngine *engine, QJSEngine *)
{
    // C++ code keeps using the object through instance(), so the engine must not delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    // The host that answers lives in this engine: its dialogs are built there.
    instance()->_engine = engine;
    return instance();
}

void QmlFileDialogs::requireDialog(Kind kind)
{
    // A reference, so that success below is stored in the flag of the right kind. A failure is not
    // stored, and the next request compiles the dialog again.
    bool &loads = kind == Kind::file ? _fileLoads : _folderLoads;
    // Without a host's engine nothing opens a dialog here: the request waits for the host as before.
    if (loads || !_engine)
        return;
    const QString errors = dialogLoadErrors(*_engine, kind == Kind::file ? QStringLiteral("FileDialog") : QStringLiteral("FolderDialog"));
    if (!errors.isEmpty()) {
        qCWarning(lcDialogs).noquote() << "The file dialog cannot be built:" << errors;
        throw FileDialogUnavailable(errors);
    }
    loads = true;
}

QCoro::Task<QStringList> QmlFileDialogs::awaitAnswer(int request)
{
    // Each waiting task wakes on each answer and waits again when the number is another's: request
    // 3 ignores an answer to 4 and ends on its own.
    for (;;) {
        const auto [id, paths] = co_await qCoro(this, &QmlFileDialogs::answered);
        if (id == request)
            co_return paths;
    }
}

QCoro::Task<QStringList> QmlFileDialogs::open(QString title, QStringList nameFilters, bool multiple)
{
    // Thrown inside the coroutine, a failure reaches the caller when it awaits the task, and no
    // request number is used.
    requireDialog(Kind::file);
    const int request = _next++;
    // The waiting task runs up to its first co_await here and is then listening. Emitting first
    // would lose an answer given from within the signal, and the request would never end.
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
    // Saving shares the dialog type with opening, and so also its check and flag.
    requireDialog(Kind::file);
    const int request = _next++;
    auto reply = awaitPath(request);
    emit saveRequested(request, title, suggestedName);
    co_return co_await std::move(reply);
}

QCoro::Task<std::optional<QString>> QmlFileDialogs::folder(QString title, QString acceptLabel)
{
    requireDialog(Kind::folder);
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

QUrl QmlFileDialogs::openLocation(bool pictures) const
{
    const QString picturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // exists.
    const bool usePictures = pictures && !picturesFolder.isEmpty() && QDir(picturesFolder).exists();
    return QUrl::fromLocalFile(usePictures ? picturesFolder : QDir::homePath());
}

} // namespace quorvale
