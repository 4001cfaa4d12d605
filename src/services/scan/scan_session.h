#pragma once

#include "data/repositories/ownership_lookups.h"
#include "core/serial_queue.h"
#include "domain/copy_draft.h"
#include "domain/market_price.h"
#include "domain/metadata_release.h"
#include "services/scan/collection_matcher.h"
#include "services/scan/result_stream.h"
#include "services/scan/scan_pipeline.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class CatalogService;
class CollectionRepository;
class IdentificationService;
class WishlistRepository;

// Which step runs, whatever language its text was built in.
enum class ScanStep { none, analyzing, searching, loadingDetails, saving };

// The fields a change sets; what it leaves out stays, except `step` and `stepKind`, which are never
// carried over.
// A clear flag wins over a value given for the same field.
struct ScanSessionChange {
    std::optional<MediaType> media{};
    std::optional<ProcessedPhoto> front{};
    std::optional<ProcessedPhoto> back{};
    std::optional<QString> barcode{};
    std::optional<QString> textQuery{};
    std::optional<bool> busy{};
    std::optional<bool> searching{};
    std::optional<QString> step{};
    ScanStep stepKind = ScanStep::none;
    std::optional<ScanEvidence> evidence{};
    std::optional<IdentificationResult> identification{};
    std::optional<QList<LocalMatch>> localMatches{};
    std::optional<QHash<QString, Ownership>> ownership{};
    std::optional<IdentifiedCandidate> selected{};
    std::optional<MetadataRelease> release{};
    std::optional<QString> error{};
    std::optional<MarketPrice> marketPrice{};
    std::optional<bool> marketLoading{};
    bool clearSelected = false;
    bool clearRelease = false;
    bool clearError = false;
    bool clearMarketPrice = false;
};

// What the single-record scan holds: photos and typed input, the running step, the evidence and
// its results, the chosen candidate with its release and market price.
struct ScanSessionState {
    MediaType media = MediaType::vinyl;
    std::optional<ProcessedPhoto> front{};
    std::optional<ProcessedPhoto> back{};
    std::optional<QString> barcode{};
    std::optional<QString> textQuery{};
    bool busy = false;
    bool searching = false;
    std::optional<QString> step{};
    ScanStep stepKind = ScanStep::none;
    std::optional<ScanEvidence> evidence{};
    std::optional<IdentificationResult> identification{};
    QList<LocalMatch> localMatches{};
    QHash<QString, Ownership> ownership{};
    std::optional<IdentifiedCandidate> selected{};
    std::optional<MetadataRelease> release{};
    std::optional<QString> error{};
    bool storeMode = false;
    std::optional<MarketPrice> marketPrice{};
    bool marketLoading = false;

    bool operator==(const ScanSessionState &) const = default;

    ScanSessionState copyWith(const ScanSessionChange &change) const;
    // The photos to save: the front, then the back re-labelled as a back cover.
    QList<StoredImage> photos() const;
    // The first local match scoring at least 0.75.
    std::optional<LocalMatch> duplicate() const;
};

// What the session uses, asked for at each use so that rebuilt services are picked up.
struct ScanServices {
    std::function<std::shared_ptr<ScanPipeline>()> pipeline;
    std::function<std::shared_ptr<IdentificationService>()> identification;
    std::function<std::shared_ptr<CollectionMatcher>()> matcher;
    std::function<std::shared_ptr<CollectionRepository>()> collection;
    std::function<std::shared_ptr<CatalogService>()> catalog;
    std::function<std::shared_ptr<WishlistRepository>()> wishlist;
    // Stores the medium's name as the preferred medium.
    std::function<QCoro::Task<void>(QString)> savePreferredMedia;
};

// The state holder of the single-record scan: photos or typed input are identified against the
// collection and the online catalogues, a candidate is picked, its release and market price are
// loaded, and the record is saved. Long operations can be overtaken: each notes a generation
// counter and applies its answer only while the session lives and the counter is unchanged.
// Everything runs on the interface thread.
class ScanSession : public QObject {
    Q_OBJECT

public:
    ScanSession(ScanServices services, MediaType preferredMedia, QObject *parent = nullptr);

    const ScanSessionState &state() const { return _state; }

    // "Looking for matching releases …" in the current language.
    static QString searchStep();

    void reset(std::optional<bool> storeMode = std::nullopt);
    // The user's choice, also stored as the preferred medium.
    void setMedia(MediaType media);
    // The stored preferred medium arriving after the session was made: shown, not stored again.
    void takePreferredMedia(MediaType media);
    void setTextQuery(const QString &text);
    void setBarcode(const QString &text);
    // The first photo fills the front when there is none, the next one the back; processing stops
    // after a back. False when overtaken.
    QCoro::Task<bool> addPhotos(QStringList paths, bool cropped = false);
    // Returns once the local matches and the first online result (or the search's end) are applied;
    // the search goes on. False when overtaken or the session went away.
    QCoro::Task<bool> identify();
    void cancel();
    // Loads the candidate's release, then its market price in the background. Failures other than
    // a catalogue's are passed on.
    QCoro::Task<void> selectCandidate(IdentifiedCandidate candidate);
    QCoro::Task<void> loadMarketPrice();
    const ScanSessionState &updateRelease(MetadataRelease release);
    // The saved edition's id, or none (nothing loaded, or saving failed: see `error`).
    QCoro::Task<std::optional<QString>> save(CopyDraft copy, std::optional<QString> existingEditionId = std::nullopt);
    QCoro::Task<void> addToWishlist();
    // A release for the hand-made entry form from what the scan recognised.
    MetadataRelease manualPrefill() const;

signals:
    void stateChanged();

private:
    void apply(const ScanSessionChange &change);
    ScanEvidence evidence() const;
    bool searchCurrent(quint64 generation) const { return _searchGeneration == generation; }
    QCoro::Task<bool> processPhotos(QStringList paths, bool cropped, quint64 generation);
    QCoro::Task<void> search(ScanEvidence evidence, quint64 generation, ResultStream<bool> firstApplied);
    void raiseAll();

    ScanServices _services;
    ScanSessionState _state;
    quint64 _searchGeneration = 0;
    quint64 _marketGeneration = 0;
    quint64 _selectionGeneration = 0;
    std::unique_ptr<SerialQueue> _photoQueue = std::make_unique<SerialQueue>();
    int _photoCalls = 0;
};

} // namespace quorvale
