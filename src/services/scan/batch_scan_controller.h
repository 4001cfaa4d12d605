#pragma once

#include "data/repositories/ownership_lookups.h"
#include "services/scan/scan_session.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <optional>

namespace quorvale {

enum class BatchPhase { ready, working, choose };

// One item saved in a batch run.
struct BatchEntry {
    QString copyId{};
    QString editionId{};
    QString title{};
    QString artist{};
    MediaType mediaType = MediaType::vinyl;
    std::optional<QString> coverHash{};
    bool addedToExisting = false; // the release already had a matching edition

    bool operator==(const BatchEntry &) const = default;
};

// The fields a change sets; `step` is never carried over, the clear flags win over given values.
struct BatchScanChange {
    std::optional<MediaType> media{};
    std::optional<BatchPhase> phase{};
    std::optional<QString> step{};
    std::optional<QString> input{};
    std::optional<ProcessedPhoto> photo{};
    std::optional<ProcessedPhoto> backPhoto{};
    std::optional<QList<IdentifiedCandidate>> candidates{};
    std::optional<int> selected{};
    std::optional<bool> manualSelection{};
    std::optional<bool> searching{};
    std::optional<QString> filter{};
    std::optional<QString> duplicateEditionId{};
    std::optional<QHash<QString, Ownership>> ownership{};
    std::optional<QStringList> identificationErrors{};
    std::optional<QString> error{};
    std::optional<QList<BatchEntry>> entries{};
    bool clearPhoto = false;
    bool clearError = false;
    bool clearDuplicate = false;
};

// The state of one batch run: the current item, its candidates and the items saved so far.
struct BatchScanState {
    MediaType media = MediaType::vinyl;
    BatchPhase phase = BatchPhase::ready;
    std::optional<QString> step{};
    std::optional<QString> input{};
    std::optional<ProcessedPhoto> photo{};
    std::optional<ProcessedPhoto> backPhoto{};
    QList<IdentifiedCandidate> candidates{};
    int selected = 0;
    bool manualSelection = false;
    bool searching = false;
    QString filter{};
    std::optional<QString> duplicateEditionId{};
    QHash<QString, Ownership> ownership{};
    QStringList identificationErrors{};
    std::optional<QString> error{};
    QList<BatchEntry> entries{}; // newest first
    int skipped = 0;

    bool operator==(const BatchScanState &) const = default;

    BatchScanState copyWith(const BatchScanChange &change) const;
    // A fresh item of the same run: medium, saved entries and skipped count kept.
    BatchScanState nextItem() const;

    // Indices of the candidates passing the filter, in candidate order.
    QList<int> visible() const;
    std::optional<IdentifiedCandidate> selectedCandidate() const;
    bool selectedVisible() const { return visible().contains(selected); }
    // The duplicate was added earlier in this run.
    bool duplicateInSession() const;
};

// Adds many records in a row, each without a location: an item is read (barcode, text or cover
// photos), identified, then confirmed or skipped. Input operations act only in `ready`, selection
// operations only in `choose`; identification runs are overtaken through a generation counter.
// Everything runs on the interface thread; the run ends with the object.
class BatchScanController : public QObject {
    Q_OBJECT

public:
    // What "Barcode " items start with in every language: the screen recognises them by it.
    static inline const QString barcodeInputPrefix = QStringLiteral("Barcode ");

    BatchScanController(ScanServices services, MediaType preferredMedia, QObject *parent = nullptr);

    const BatchScanState &state() const { return _state; }

    // The user's choice, also stored as the preferred medium.
    void setMedia(MediaType media);
    // The stored preferred medium arriving after the run was made: shown while no item is under
    // way, not stored again.
    void takePreferredMedia(MediaType media);
    QCoro::Task<void> scanPhotos(QStringList paths, bool cropped = false);
    QCoro::Task<void> scanBarcode(QString code);
    QCoro::Task<void> searchText(QString text);
    void select(int index);
    void step(int delta);
    void setFilter(const QString &text);
    // True when the selected candidate was saved.
    QCoro::Task<bool> confirm();
    void skip();
    QCoro::Task<void> undo(QString copyId);

signals:
    void stateChanged();

private:
    void apply(const BatchScanChange &change);
    void replace(BatchScanState state);
    bool current(quint64 generation) const { return _generation == generation; }
    QCoro::Task<void> identify(ScanEvidence evidence, QString input, bool keepPhoto = false);

    ScanServices _services;
    BatchScanState _state;
    quint64 _generation = 0;
};

} // namespace quorvale
