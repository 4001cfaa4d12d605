#pragma once

#include "app/startup/app_bound_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvale {

class ImportExportService;
struct ImportReport;

// The actions of the settings screen's Data section: the three exports, backup and restore, the
// CSV and Discogs imports, and the two maintenance actions. Each runs as an asynchronous flow
// started from a tile: its dialogs come from the file service and the window's messages, its
// result and failures are shown as messages in the window of `context`, and nothing is shown once
// `context` has gone. The report and the Discogs progress are left to the section's QML through
// signals.
//
// QML: DataSectionModel { app: App; context: section }
class DataSectionModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY contextChanged)
    // The Discogs import's counter while its progress dialog is open.
    Q_PROPERTY(bool discogsRunning READ discogsRunning NOTIFY discogsChanged)
    Q_PROPERTY(int discogsImported READ discogsImported NOTIFY discogsChanged)

public:
    // A report shows at most this many error lines.
    static constexpr int reportErrorLines = 25;

    explicit DataSectionModel(QObject *parent = nullptr);
    ~DataSectionModel() override;

    QQuickItem *context() const { return _context; }
    void setContext(QQuickItem *context);
    bool discogsRunning() const { return _discogsRunning; }
    int discogsImported() const { return _discogsImported; }

    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void exportJson();
    Q_INVOKABLE void exportShelves();
    Q_INVOKABLE void backup();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void importCsv();
    Q_INVOKABLE void importDiscogs();
    Q_INVOKABLE void rebuildIndex();
    Q_INVOKABLE void purgeImages();
    // The report's offer: completes the imported releases from the catalogue.
    Q_INVOKABLE void startRefresh();

    // "quorvale-backup-2026-03-07T18-05.zip" for that local time.
    static QString backupFileName(const QDateTime &localTime);
    // The first lines of a report's errors, one per line.
    static QString errorLines(const QStringList &errors);

signals:
    void contextChanged();
    void discogsChanged();
    // The report dialog's contents: the report's text, its first error lines, and whether the
    // refresh is offered.
    void reportReady(const QString &text, const QString &errors, bool offerRefresh);
    // A confirmed restore ended, successfully or not.
    void restoreEnded();

protected:
    // Each action reads the application as it is when it starts.
    void bind() override { emit changed(); }

private:
    // An export's bytes as they are saved.
    using Producer = std::function<QCoro::Task<QByteArray>(ImportExportService &)>;
    // A flow takes what it needs from the providers before it first waits.
    using Flow = std::function<QCoro::Task<void>(Providers &)>;

    QCoro::Task<void> exportFlow(Providers &providers, QString suggestedName, Producer producer);
    QCoro::Task<void> backupFlow(Providers &providers);
    QCoro::Task<void> restoreFlow(Providers &providers);
    QCoro::Task<void> importCsvFlow(Providers &providers);
    QCoro::Task<void> importDiscogsFlow(Providers &providers);
    QCoro::Task<void> rebuildIndexFlow(Providers &providers);
    QCoro::Task<void> purgeImagesFlow(Providers &providers);
    QCoro::Task<void> refreshFlow(Providers &providers);
    // Runs a flow once the application has its providers; what escapes it (a fault, not a failure
    // of the action) only reaches the log.
    void start(const Flow &flow);
    void show(const QString &text, bool error = false);
    void showReport(const ImportReport &report, bool offerRefresh);
    void setDiscogs(bool running, int imported);

    QPointer<QQuickItem> _context;
    bool _discogsRunning = false;
    int _discogsImported = 0;
};

} // namespace quorvale
