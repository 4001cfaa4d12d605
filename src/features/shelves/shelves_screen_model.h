#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/shelf_providers.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/shelf_screen_base.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

// The shelves overview: every shelf as a card ({shelfId, name, room, color, shelf, media, counts,
// hasMeter, meter}), the cards arranged into rows for the space the page has, and the number of
// copies without a location. Keeps the cover colours coming while it is shown.
class ShelvesScreenModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool anyMeter READ anyMeter NOTIFY changed)
    Q_PROPERTY(int unplacedCount READ unplacedCount NOTIFY unplacedCountChanged)

public:
    explicit ShelvesScreenModel(QObject *parent = nullptr);
    ~ShelvesScreenModel() override;

    bool loading() const;
    QString error() const;
    QVariantList cards() const { return _cards; }
    bool anyMeter() const { return _anyMeter; }
    int unplacedCount() const { return _unplacedCount; }

    // Rows of cards for the space: [{extent, cards: [card indices]}]; empty without shelves.
    Q_INVOKABLE QVariantList arrange(double width, double height, double textScale) const;

    Q_INVOKABLE void prepareNewShelf(quorvale::ShelfDialogModel *dialog) const;

signals:
    void unplacedCountChanged();

protected:
    void bind(Providers *providers) override;

private:
    void update();

    std::shared_ptr<ShelfRepository> _repository;
    std::shared_ptr<ShelvesStream> _shelves;
    std::shared_ptr<CollectionStatsStream> _stats;
    std::shared_ptr<CoverColorBackfillRun> _backfill;
    QVariantList _cards;
    QList<double> _aspects;
    bool _anyMeter = false;
    int _unplacedCount = 0;
};

} // namespace quorvale
