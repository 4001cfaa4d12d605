#pragma once

#include "app/startup/app_bound_model.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Saves the manual of the interface language as a PDF: shows that it is being made, builds it
// on a worker, offers it through the save dialog and tells where it went or why it failed.
//
// QML: HelpManualSaver { id: manual; app: App }, then manual.save(item) from a button.
class HelpManualSaver : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit HelpManualSaver(QObject *parent = nullptr);

    bool running() const { return _running; }

    // Messages appear in the window of `context`; the result only while the item still exists.
    Q_INVOKABLE void save(QQuickItem *context);
    QCoro::Task<void> run(QPointer<QQuickItem> context);

    // The date as the manual's cover shows it, in the long form of the language.
    static QString longDate(const QDate &date, const QString &language);

signals:
    void runningChanged();
    // The manual was written to the path.
    void saved(const QString &path);

protected:
    // Each save reads the application as it is then.
    void bind() override { emit changed(); }

private:
    void setRunning(bool running);

    bool _running = false;
};

} // namespace quorvale
