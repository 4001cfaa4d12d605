/*
 * Answers the calls of one channel by looking up the method's name. Dialog and bookmark calls are
 * worked off on the calling thread. File operations have their arguments checked there, then run
 * on a thread pool, and their result or failure is posted back to the application object's event
 * loop. The reply is shared, so it lives on in whatever step still has to answer it.
 */
#include "quor_files/host/quor_files_plugin.h"

#include "app/platform/file_dialogs.h"
#include "quor_files/host/file_operations.h"
#include "quor_files/host/folder_bookmark.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvale::host {

namespace {

const QString kArgs = QStringLiteral("args");
const QString kBookmark = QStringLiteral("bookmark");

using Handler = void (QuorFilesPlugin::*)(const MethodCall &, std::shared_ptr<MethodReply>);

void missingArgument(MethodReply &reply, const QString &name)
{
    reply.error(kArgs, QStringLiteral("Argument fehlt: ") + name);
}

void refusedPath(MethodReply &reply, const QString &path)
{
    reply.error(QStringLiteral("path"), QStringLiteral("Ungültiger Pfad: ") + path);
}

// A missing argument gives an invalid variant, so it looks the same as one of another type: both
// yield none. Empty text counts as given.
std::optional<QString> textArgument(const MethodCall &call, const QString &name)
{
    const QVariant value = call.arguments.value(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QVariantMap folderAnswer(const QString &path, const QString &bookmark)
{
    return {{QStringLiteral("path"), path}, {kBookmark, bookmark}};
}

// Answers on the main thread, whatever thread the work ran on.
void answerOnMain(std::function<void()> answer)
{
    // Queued, so the answer runs in a later turn of the application object's event loop and never
    // inside the caller.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer), Qt::QueuedConnection);
}

} // namespace

QuorFilesPlugin::QuorFilesPlugin(QObject *parent, Options options) : QObject(parent), _options(std::move(options))
{
    // Filling the empty picker here lets answerPicked call it without a check.
    if (!_options.pickFolder) {
        _options.pickFolder = [](QString title, QString acceptLabel) {
            return QmlFileDialogs::instance()->folder(std::move(title), std::move(acceptLabel));
        };
    }
    _pool.setObjectName(kChannel);
}

QuorFilesPlugin::~QuorFilesPlugin()
{
    // Blocks until the started and queued file operations are through. Their answers are posted to
    // the application object, not to the plugin, so they do not need it any more.
    _pool.waitForDone();
}

void QuorFilesPlugin::registerWith(PluginRegistrar &registrar)
{
    // A child of the registrar's owner, which deletes it.
    auto *plugin = new QuorFilesPlugin(registrar.owner());
    plugin->serve(registrar.channel(kChannel));
}

void QuorFilesPlugin::serve(const HostChannel &channel)
{
    // The handler keeps a plain pointer to the plugin, so it must not be called once the plugin is
    // gone.
    channel.setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
        handle(call, std::move(reply));
    });
}

void QuorFilesPlugin::handle(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    static const QHash<QString, Handler> handlers{
        {QStringLiteral("pickFolder"), &QuorFilesPlugin::pickFolder},
        {QStringLiteral("bookmarkForPath"), &QuorFilesPlugin::bookmarkForPath},
        {QStringLiteral("open"), &QuorFilesPlugin::open},
    };
    // An unknown name yields a null member pointer, which tests false and leads on to the file
    // operations.
    if (const Handler handler = handlers.value(call.method))
        (this->*handler)(call, std::move(reply));
    else if (isFileOperation(call.method))
        fileOperation(call, std::move(reply));
    else
        reply->notImplemented();
}

void QuorFilesPlugin::pickFolder(const MethodCall &, std::shared_ptr<MethodReply> reply)
{
    // The dialog answers later; the call returns at once.
    answerPicked(std::move(reply));
}

// The reply is taken by value, so the coroutine keeps it alive while the dialog is open. After the
// wait only parameters and locals are used, no member of the plugin.
QCoro::Task<void> QuorFilesPlugin::answerPicked(std::shared_ptr<MethodReply> reply)
{
    const QString title = QStringLiteral("Ordner für die Synchronisation wählen (z. B. ein Cloud-Ordner › Quorvale)");
    const QString acceptLabel = QStringLiteral("Auswählen");
    std::optional<QString> chosen;
    try {
        chosen = co_await _options.pickFolder(title, acceptLabel);
    } catch (const std::exception &error) {
        reply->error(kBookmark, QString::fromUtf8(error.what()));
        co_return;
    }
    // A cancelled dialog is no error: it is answered with an empty value, which the library's side
    // reads as no folder.
    if (!chosen || chosen->isEmpty()) {
        reply->success(QVariant());
        co_return;
    }
    try {
        const QString bookmark = FolderBookmark::create(*chosen);
        // The answered path is absolute and tidied, but links in it are kept, while the bookmark
        // records the resolved path. If /data/link points to /data/real, picking it answers
        // /data/link, and opening the bookmark later answers /data/real.
        reply->success(folderAnswer(QDir::cleanPath(QDir(*chosen).absolutePath()), bookmark));
    } catch (const FolderBookmark::Error &error) {
        reply->error(kBookmark, error.description());
    }
}

void QuorFilesPlugin::bookmarkForPath(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    const std::optional<QString> path = textArgument(call, QStringLiteral("path"));
    if (!path)
        return missingArgument(*reply, QStringLiteral("path"));
    try {
        reply->success(FolderBookmark::create(*path));
    } catch (const FolderBookmark::Error &error) {
        reply->error(kBookmark, error.description());
    }
}

void QuorFilesPlugin::open(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    const std::optional<QString> bookmark = textArgument(call, kBookmark);
    // The check comes first because FolderBookmark::open expects valid base64. Text that fails it
    // is answered like a missing argument; valid base64 around an unreadable record ends in the
    // bookmark error below.
    if (!bookmark || !FolderBookmark::isBase64(*bookmark))
        return missingArgument(*reply, kBookmark);
    try {
        const FolderBookmark::Opened opened = FolderBookmark::open(*bookmark);
        reply->success(folderAnswer(opened.path, opened.bookmark));
    } catch (const FolderBookmark::Error &error) {
        reply->error(kBookmark, QStringLiteral("Ordner nicht mehr erreichbar – bitte neu auswählen (%1)")
                                    .arg(error.description()));
    }
}

void QuorFilesPlugin::fileOperation(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    const std::optional<QString> root = textArgument(call, QStringLiteral("root"));
    const std::optional<QString> path = textArgument(call, QStringLiteral("path"));
    if (!root || !path)
        return missingArgument(*reply, QStringLiteral("root/path"));
    QStringList pieces;
    try {
        // Split here only to check the path, so that a refused one is answered at once and never
        // reaches the pool.
        pieces = RootedFolder::pieces(*path);
    } catch (const PathRefused &) {
        return refusedPath(*reply, *path);
    }
    const bool changesItem = call.method == QLatin1String("write") || call.method == QLatin1String("delete");
    // No pieces means the path names the root itself, which cannot be read, written or deleted;
    // the other operations accept it.
    if ((changesItem || call.method == QLatin1String("read")) && pieces.isEmpty())
        return refusedPath(*reply, *path);
    std::optional<QByteArray> data;
    if (call.method == QLatin1String("write")) {
        const QVariant value = call.arguments.value(QStringLiteral("data"));
        // Only a byte array is accepted, not text; an empty array is valid data.
        if (value.typeId() != QMetaType::QByteArray)
            return missingArgument(*reply, QStringLiteral("data"));
        data = value.toByteArray();
    }
    const RootedFolder folder(*root, _options.faults);
    // The call is only a reference, so the job takes its own method, folder, path and data and
    // does not touch the plugin. Jobs may overlap, so two operations on the same path have no
    // fixed order unless the caller awaits the first answer.
    _pool.start([method = call.method, folder, path = *path, data = std::move(data), reply = std::move(reply)] {
        try {
            QVariant result = performFileOperation(method, folder, path, data);
            answerOnMain([reply, result = std::move(result)] { reply->success(result); });
        } catch (const PosixError &error) {
            // The error is copied into the answer because the caught one ends with this block.
            // Code 2, for example, gives the details "POSIX 2".
            answerOnMain([reply, error] {
                reply->error(QStringLiteral("io"), error.description(), QStringLiteral("POSIX %1").arg(error.code()));
            });
        } catch (const std::exception &error) {
            answerOnMain([reply, message = QString::fromUtf8(error.what())] { reply->error(QStringLiteral("io"), message); });
        }
    });
}

} // namespace quorvale::host
