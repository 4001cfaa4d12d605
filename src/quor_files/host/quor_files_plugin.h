#pragma once

#include "channel/plugin_registrar.h"
#include "core/rooted_folder.h"

#include <QCoroTask>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace quorvale::host {

// Serves the channel "quor_files": the folder dialog, bookmarks that open a chosen folder again in
// later launches, and file work below a folder. File operations run concurrently on the plugin's
// own pool and are answered on the main thread; everything else runs on the main thread. Error
// answers carry German texts (the library shows them as they are): "args" for a missing
// argument, "path" for a path that would leave its root, "bookmark" for a bookmark that cannot be
// made or opened, "io" for a failed file operation with the details "POSIX <errno>".
//
// Linux needs no access grant for a folder, so there is nothing to start or keep per folder; a
// write's rename stands in for coordinating with other processes.
class QuorFilesPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_files");

    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QString title, QString acceptLabel)>;
    struct Options {
        FolderPicker pickFolder;         // empty: the window's folder dialog
        RootedFolder::FaultHook faults;  // for tests: errors injected into the file operations
    };

    explicit QuorFilesPlugin(QObject *parent = nullptr, Options options = {});
    ~QuorFilesPlugin() override;
    static void registerWith(PluginRegistrar &registrar);

    // Answers the channel's calls from now on.
    void serve(const HostChannel &channel);
    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);

private:
    void pickFolder(const MethodCall &call, std::shared_ptr<MethodReply> reply);
    void bookmarkForPath(const MethodCall &call, std::shared_ptr<MethodReply> reply);
    void open(const MethodCall &call, std::shared_ptr<MethodReply> reply);
    void fileOperation(const MethodCall &call, std::shared_ptr<MethodReply> reply);
    QCoro::Task<void> answerPicked(std::shared_ptr<MethodReply> reply);

    Options _options;
    QThreadPool _pool;
};

} // namespace quorvale::host
