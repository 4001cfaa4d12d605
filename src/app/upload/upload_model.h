#pragma once

#include <QCoroTask>
#include "app/startup/app_bound_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

struct AppSettingsState;
class UploadController;
struct UploadState;

// What the upload section shows, read from the application's one upload controller and the
// settings, and the actions that start or stop a run or change a target. Keeps only the number of
// records without a catalogue entry.
//
// QML: UploadModel { app: App }.
class UploadModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // A run whose progress has a total of at least 1 shows a bar at done ÷ total.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool hasDiscogs READ hasDiscogs NOTIFY changed)
    // The switches show a target as on only while a Discogs token is stored.
    Q_PROPERTY(bool discogsCollection READ discogsCollection NOTIFY changed)
    Q_PROPERTY(bool discogsWants READ discogsWants NOTIFY changed)
    Q_PROPERTY(QString discogsCollectionSubtitle READ discogsCollectionSubtitle NOTIFY changed)
    Q_PROPERTY(QString musicBrainzSubtitle READ musicBrainzSubtitle NOTIFY changed)
    // "…" until counted.
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed)

public:
    explicit UploadModel(QObject *parent = nullptr);
    ~UploadModel() override;

    bool running() const;
    bool available() const;
    bool failed() const;
    QString statusText() const;
    bool showsProgress() const;
    double fraction() const;

    // The status line of a state, in the current language.
    static QString statusTextOf(const UploadState &state);
    bool hasDiscogs() const;
    bool discogsCollection() const;
    bool discogsWants() const;
    QString discogsCollectionSubtitle() const;
    QString musicBrainzSubtitle() const;
    QString missingText() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // The automatic trigger (start-up): nothing within 600 s of the last run.
    Q_INVOKABLE void autoUpload();
    // A switch was turned: the setting is stored, then a run of what is now asked for starts.
    Q_INVOKABLE void setDiscogsCollection(bool on);
    Q_INVOKABLE void setDiscogsWants(bool on);
    // Counts the owned records neither catalogue knows.
    Q_INVOKABLE void countMissing();

private:
    void bind() override;
    const UploadState &state() const;
    const AppSettingsState &settings() const;
    QCoro::Task<void> switched(std::optional<bool> collection, std::optional<bool> wants);
    QCoro::Task<void> count();

    std::shared_ptr<UploadController> _controller;
    QMetaObject::Connection _stateConnection;
    QMetaObject::Connection _settingsConnection;
    std::optional<qsizetype> _missing;
};

} // namespace quorvale
