#pragma once

#include "app/platform/capture_service.h"
#include "app/providers/providers.h"
#include "app/startup/app_bound_model.h"
#include "features/scan/scan_candidate_rows.h"
#include "services/scan/batch_scan_controller.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

// The items saved in this run, newest first: {copyId, title, subtitle, coverHash, seed}.
class BatchEntryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { CopyIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, CoverHashRole, SeedRole };

    using QAbstractListModel::QAbstractListModel;

    void show(const QList<BatchEntry> &entries);
    // The interface language changed: the subtitles name the medium in it.
    void relabel();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<BatchEntry> _entries;
};

// The batch scan screen: the state of the run's controller as the screen shows it, and the user's
// input turned into its operations. A code the live camera keeps seeing is taken again only after
// `liveRepeatMs`; the record just decided counts as seen then.
class BatchScanModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    // "ready", "working" or "choose"
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString media READ media NOTIFY changed)
    // [{value, label, icon}] for the medium selector
    Q_PROPERTY(QVariantList mediaOptions READ mediaOptions NOTIFY changed)
    Q_PROPERTY(bool liveScanner READ liveScanner NOTIFY changed)
    Q_PROPERTY(bool coverCamera READ coverCamera NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
    Q_PROPERTY(QString inputText READ inputText NOTIFY changed)
    Q_PROPERTY(QString photoPath READ photoPath NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    Q_PROPERTY(QString duplicateTitle READ duplicateTitle NOTIFY changed)
    // The failed catalogues' messages, one per line, while there is no candidate.
    Q_PROPERTY(QString onlineErrors READ onlineErrors NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(QString filterEmptyText READ filterEmptyText NOTIFY changed)
    Q_PROPERTY(quorvale::ScanCandidateRows *candidates READ candidates CONSTANT)
    // The position of the selected candidate in the full list.
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(quorvale::BatchEntryRows *entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Empty while the run has neither saved nor skipped an item.
    Q_PROPERTY(QString sessionHeader READ sessionHeader NOTIFY changed)
    Q_PROPERTY(bool sortShown READ sortShown NOTIFY changed)

public:
    static constexpr qint64 liveRepeatMs = 4000;

    explicit BatchScanModel(QObject *parent = nullptr);
    ~BatchScanModel() override;

    QString phase() const;
    QString media() const;
    QVariantList mediaOptions() const;
    bool liveScanner() const { return _liveScanner; }
    bool coverCamera() const { return _coverCamera; }
    QString readyText() const;
    QString stepText() const;
    QString inputText() const;
    QString photoPath() const { return state().photo ? state().photo->path : QString(); }
    QString chooseTitle() const;
    QString duplicateTitle() const;
    QString onlineErrors() const;
    QString error() const { return state().error.value_or(QString()); }
    bool noMatch() const { return state().candidates.isEmpty() && !state().error; }
    bool searching() const { return state().searching; }
    int totalCount() const { return int(state().candidates.size()); }
    int visibleCount() const { return int(state().visible().size()); }
    QString filterEmptyText() const;
    ScanCandidateRows *candidates() const { return _candidates; }
    int selected() const { return state().selected; }
    bool canConfirm() const { return state().selectedCandidate() && state().selectedVisible(); }
    QString confirmText() const;
    BatchEntryRows *entries() const { return _entries; }
    int entryCount() const { return int(state().entries.size()); }
    QString countText() const;
    QString sessionHeader() const;
    bool sortShown() const { return !state().entries.isEmpty() && state().phase == BatchPhase::ready; }

    const BatchScanState &state() const;
    BatchScanController *controller() const { return _controller.get(); }
    // Milliseconds of a steady clock; tests move time on.
    void setClock(std::function<qint64()> clock);

    Q_INVOKABLE void setMedia(const QString &media);
    Q_INVOKABLE void scanBarcode(const QString &code);
    Q_INVOKABLE void searchText(const QString &text);
    Q_INVOKABLE void liveCode(const QString &raw);
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void setFilter(const QString &text);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void undo(const QString &copyId);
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
    ScanCandidateRows *_candidates;
    BatchEntryRows *_entries;
    bool _liveScanner = false;
    bool _coverCamera = false;
    BatchPhase _shownPhase = BatchPhase::ready;
    QList<BatchEntry> _shownEntries;
    std::function<qint64()> _clock;
    QString _lastLiveCode;
    qint64 _lastLiveAt;
    std::optional<CoverPhotos> _front;
};

} // namespace quorvale
