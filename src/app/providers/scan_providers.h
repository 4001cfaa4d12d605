#pragma once

#include "app/providers/providers.h"

#include <functional>

namespace quorvale {

class BatchScanController;
class CollectionMatcher;
class FeatureIndexer;
class IdentificationService;
class ScanPipeline;
class ScanSession;

// Scanning and identification.
extern const Provider<ScanPipeline> scanPipelineProvider; // vision service, image store, temporary folder
// Over the active catalogue clients; rebuilt when that list changes.
extern const Provider<IdentificationService> identificationServiceProvider;
extern const Provider<CollectionMatcher> collectionMatcherProvider;
extern const Provider<FeatureIndexer> featureIndexerProvider;
// The single-record scan, for the application's lifetime.
extern const Provider<ScanSession> scanSessionProvider;
// One batch run, dropped with the screen that listens to it.
extern const Provider<BatchScanController> batchScanProvider;

// Starts one pass of the container's feature indexer, nobody waiting for it (after start and after
// a sync that received something); its failures are printed, never thrown.
void startFeatureIndexing(Providers &container);
// The same as an action that outlives nothing: does nothing once the container is gone.
std::function<void()> featureIndexingHook(Providers &container);

} // namespace quorvale
