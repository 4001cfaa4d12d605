#pragma once

#include "app/platform/capture_service.h"
#include "app/providers/providers.h"
#include "app/startup/app_bound_model.h"
#include "features/scan/batch_run_list_model.h"
#include "features/scan/batch_selection_model.h"
#include "services/scan/batch_scan_controller.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

// The batch scan screen: the state of the run's controller as the screen shows it, and the user's
// input turned into its operations. A code the live camera keeps seeing is taken again only after
// `liveRepeatMs`; the record just decided counts as seen then.
class BatchScanModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    // "ready", "working" or "choose"
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString media READ media NOTIFY changed)
    Q_PROPERTY(bool liveScanner READ liveScanner NOTIFY changed)
    Q_PROPERTY(bool coverCamera READ coverCamera NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(quorvale::BatchSelectionModel *selection READ selection CONSTANT)
    Q_PROPERTY(quorvale::BatchRunListModel *runList READ runList CONSTANT)

public:
    static constexpr qint64 liveRepeatMs = 4000;

    explicit BatchScanModel(QObject *parent = nullptr);
    ~BatchScanModel() override;

    QString phase() const;
    QString media() const;
    bool liveScanner() const { return _liveScanner; }
    bool coverCamera() const { return _coverCamera; }
    QString readyText() const;
    QString stepText() const;
    QString error() const { return state().error.value_or(QString()); }
    BatchSelectionModel *selection() const { return _selection; }
    BatchRunListModel *runList() const { return _runList; }

    const BatchScanState &state() const;
    BatchScanController *controller() const { return _controller.get(); }
    // Milliseconds of a steady clock; tests move time on.
    void setClock(std::function<qint64()> clock);

    Q_INVOKABLE void setMedia(const QString &media);
    Q_INVOKABLE void scanBarcode(const QString &code);
    Q_INVOKABLE void searchText(const QString &text);
    Q_INVOKABLE void liveCode(const QString &raw);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void skip();
    // Cover photos from the cover camera; the view answers `backCoverAsked` with `answerBackCover`.
    Q_INVOKABLE void photo();
    Q_INVOKABLE void answerBackCover(bool wanted);
    // Image files from the file dialog.
    Q_INVOKABLE void library();

signals:
    void changed();
    void phaseChanged();
    // Whether to photograph the back cover too, shown with the front's picture.
    void backCoverAsked(const QString &frontPath);
    void failed(const QString &text);

protected:
    void bind() override;

private:
    void refresh();
    void run(QCoro::Task<void> task);
    // A barcode item being decided counts as the last code seen by the camera.
    void noteDecidedCode();
    QCoro::Task<void> confirmItem();
    QCoro::Task<void> takeFront();
    QCoro::Task<void> takeBack(CoverPhotos front);

    std::shared_ptr<BatchScanController> _controller;
    ProviderSubscription _hold;
    BatchSelectionModel *_selection;
    BatchRunListModel *_runList;
    bool _liveScanner = false;
    bool _coverCamera = false;
    BatchPhase _shownPhase = BatchPhase::ready;
    std::function<qint64()> _clock;
    QString _lastLiveCode;
    qint64 _lastLiveAt;
    std::optional<CoverPhotos> _front;
};

} // namespace quorvale
