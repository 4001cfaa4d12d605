#pragma once

#include "core/failure.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include <optional>
#include <stdexcept>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

// A dialog this installation cannot show: the toolkit's own dialog implementation, or a module it
// imports, failed to load. `what()` is the text a screen shows, in the interface language; `detail`
// is what the toolkit reported.
class FileDialogUnavailable : public std::runtime_error, public Failure {
public:
    explicit FileDialogUnavailable(QString detail);
    QString detail;
};

// The dialogs the application asks the user with. Tests replace them with fixed answers.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Chosen files (several only when `multiple`); empty when cancelled. `nameFilters` are
    // dialog filters such as "Images (*.jpg *.png)".
    virtual QCoro::Task<QStringList> open(QString title, QStringList nameFilters, bool multiple) = 0;
    // Where to save; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> save(QString title, QString suggestedName) = 0;
    // A folder; none when cancelled. `acceptLabel` names the button that chooses it.
    virtual QCoro::Task<std::optional<QString>> folder(QString title, QString acceptLabel) = 0;
};

// The dialogs of the window: a request goes out as a signal that the window's dialog host (QML,
// QtQuick.Dialogs) answers with `answer`. Without a host every request waits, so the window
// places exactly one "FileDialogHost". Without a platform theme the toolkit builds its dialogs from
// QML of its own, and opening one whose QML failed to load ends the process; so a request first
// compiles that QML in the host's engine and, when it does not load, fails with
// FileDialogUnavailable instead of reaching the host.
class QmlFileDialogs : public QObject, public FileDialogs {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileDialogRequests)
    QML_SINGLETON

public:
    // The one instance the window's host and the file service share.
    static QmlFileDialogs *instance();
    static QmlFileDialogs *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<QStringList> open(QString title, QStringList nameFilters, bool multiple) override;
    QCoro::Task<std::optional<QString>> save(QString title, QString suggestedName) override;
    QCoro::Task<std::optional<QString>> folder(QString title, QString acceptLabel) override;

    // The host's answer: local file paths, empty when cancelled.
    Q_INVOKABLE void answer(int request, const QStringList &paths);
    // Where a save dialog starts: the suggested name in the user's documents folder.
    Q_INVOKABLE QUrl suggestedLocation(const QString &suggestedName) const;
    // Where an open dialog starts: the user's pictures folder for pictures, else the home folder;
    // never the folder the program happened to be started from.
    Q_INVOKABLE QUrl openLocation(bool pictures) const;

signals:
    void openRequested(int request, const QString &title, const QStringList &nameFilters, bool multiple);
    void saveRequested(int request, const QString &title, const QString &suggestedName);
    void folderRequested(int request, const QString &title, const QString &acceptLabel);
    void answered(int request, const QStringList &paths);

private:
    // Only through instance(): QML would build a second object through a public constructor, and
    // the window's dialog host would then answer requests nobody made.
    explicit QmlFileDialogs(QObject *parent = nullptr);
    enum class Kind { file, folder };
    // Throws FileDialogUnavailable when the dialog of this kind cannot be built; a kind that
    // loaded once is not checked again.
    void requireDialog(Kind kind);

    QCoro::Task<QStringList> awaitAnswer(int request);
    // The first path of the answer; none when cancelled.
    QCoro::Task<std::optional<QString>> awaitPath(int request);
    int _next = 1;
    QPointer<QQmlEngine> _engine;
    bool _fileLoads = false;
    bool _folderLoads = false;
};

} // namespace quorvale
