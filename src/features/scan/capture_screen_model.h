#pragma once

#include "app/startup/app_bound_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class CameraListWatch;
class ScanSession;

// The start page of single-record scanning: which capture controls exist, and every way in — a
// photo, files, a barcode, typed text — fed into the scan session, ending on the result page, the
// hand-made entry form, or here with the session's error. QML:
//     CaptureScreenModel { app: App; storeMode: false }
// The screen answers `backPromptRequested` with `answerBackPrompt`, pushes the result page on
// `resultReady` and replaces itself with the form (`manualEntryArgs`) on `manualEntryRequested`.
class CaptureScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool storeMode READ storeMode WRITE setStoreMode NOTIFY storeModeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString media READ media NOTIFY changed)
    Q_PROPERTY(bool photoTile READ photoTile NOTIFY changed)
    Q_PROPERTY(bool barcodeTile READ barcodeTile NOTIFY changed)
    Q_PROPERTY(bool cameraTile READ cameraTile NOTIFY changed)
    Q_PROPERTY(bool libraryTile READ libraryTile NOTIFY changed)
    Q_PROPERTY(bool mobileApps READ mobileApps NOTIFY changed)
    Q_PROPERTY(QString resultRoute READ resultRoute NOTIFY storeModeChanged)

public:
    explicit CaptureScreenModel(QObject *parent = nullptr);
    ~CaptureScreenModel() override;

    bool storeMode() const { return _storeMode; }
    void setStoreMode(bool storeMode);
    bool busy() const;
    QString step() const;
    QString error() const;
    QString media() const;
    // The large "Photograph cover" tile (the platform's own cover camera); else the drop zone.
    bool photoTile() const { return _coverCamera; }
    bool barcodeTile() const { return _liveScanner && !noCamera(); }
    // "Scan cover photo" through the desktop camera.
    bool cameraTile() const { return desktopCamera() && !noCamera(); }
    // "Choose image" where there is no desktop camera.
    bool libraryTile() const { return !desktopCamera(); }
    bool mobileApps() const { return _desktop && !_storeMode; }
    QString resultRoute() const;

    // Drops what an earlier scan left; the medium stays.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setMedia(const QString &media);
    Q_INVOKABLE void takePhoto();
    Q_INVOKABLE void chooseFiles();
    Q_INVOKABLE void dropFiles(const QList<QUrl> &urls);
    // A barcode typed, sent by a scanner or read by the live scanner page.
    Q_INVOKABLE void submitBarcode(const QString &text);
    Q_INVOKABLE void submitText(const QString &text);
    Q_INVOKABLE void answerBackPrompt(bool shootBack);
    // Cancel on the busy overlay: the search step goes on to the hand-made entry, any other stays.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void manualEntry();
    // What "/add" opens with: the scan's prefill and photos.
    Q_INVOKABLE QVariant manualEntryArgs() const;

signals:
    void storeModeChanged();
    void backPromptRequested(const QUrl &front);
    void backPromptAnswered(bool shootBack);
    void resultReady();
    void manualEntryRequested();

private:
    void bind() override;
    std::shared_ptr<ScanSession> session() const;
    bool desktopCamera() const { return !_coverCamera && _desktop && _desktopCoverCamera; }
    // The desktop camera list arrived and is empty; a list still loading counts as cameras present.
    bool noCamera() const;
    // Runs one flow; a failure that escapes it is shown in the error card.
    void run(QCoro::Task<void> flow);
    QCoro::Task<void> photoFlow();
    QCoro::Task<void> filesFlow(QStringList paths);
    QCoro::Task<void> identifyAndShow();

    bool _storeMode = false;
    bool _coverCamera = false;
    bool _desktop = false;
    bool _desktopCoverCamera = false;
    bool _liveScanner = false;
    std::shared_ptr<ScanSession> _session;
    std::shared_ptr<CameraListWatch> _cameras;
    QMetaObject::Connection _sessionConnection;
    QMetaObject::Connection _camerasConnection;
    // A failure outside the session (a camera or a file dialog), shown until the next input.
    QString _failure;
};

} // namespace quorvale
