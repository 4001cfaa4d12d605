#pragma once

#include "app/providers/held_while_watched.h"
#include "app/providers/providers.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/shelved_copy.h"
#include "data/repositories/sort_step.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace quorvale {

class CoverColorService;

using CompartmentContentsStream = LiveStream<QList<ShelvedCopy>>;
using CompartmentCriteriaStream = LiveStream<QList<SortStep>>;

// One run of the cover-colour back-fill: its number of colours saved once it ends, or its failure.
// Letting go of the last hold asks the run to stop (it finishes the slice under way).
class CoverColorBackfillRun : public QObject {
    Q_OBJECT

public:
    explicit CoverColorBackfillRun(std::shared_ptr<CoverColorService> service);
    ~CoverColorBackfillRun() override;

    bool running() const { return _running; }
    std::optional<int> saved() const { return _saved; }
    std::exception_ptr error() const { return _error; }

signals:
    void finished();

private:
    std::shared_ptr<bool> _cancelled = std::make_shared<bool>(false);
    bool _running = true;
    std::optional<int> _saved;
    std::exception_ptr _error;
};

// The copies of one compartment (none: the copies without a location), while watched.
extern const ProviderFamily<std::optional<QString>, HeldWhileWatched<CompartmentContentsStream>>
    compartmentContentsProvider;
extern const Provider<CoverColorService> coverColorServiceProvider;
// The stored criteria of the custom order inside compartments, current after every change.
extern const Provider<CompartmentCriteriaStream> compartmentCriteriaProvider;
// The back-fill runs while a shelf screen watches it.
extern const Provider<HeldWhileWatched<CoverColorBackfillRun>> coverColorBackfillProvider;

} // namespace quorvale
