#pragma once

#include "app/components/gadget_list_model.h"
#include "app/providers/collection_providers.h"
#include "app/providers/shelf_providers.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/shelves/shelf_values.h"

#include <QColor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

// One shelf's card on the overview: its texts, its drawing and, with a capacity, its fill meter.
struct ShelfCardRow {
    Q_GADGET
    QML_VALUE_TYPE(shelfCardRow)
    Q_PROPERTY(QString shelfId MEMBER shelfId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString room MEMBER room)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(quorvale::ShelfValue shelf MEMBER shelf)
    Q_PROPERTY(QString media MEMBER media)
    Q_PROPERTY(QString counts MEMBER counts)
    Q_PROPERTY(bool hasMeter MEMBER hasMeter)
    Q_PROPERTY(double meter MEMBER meter)

public:
    QString shelfId;
    QString name;
    QString room;
    QColor color;
    ShelfValue shelf;
    QString media;
    QString counts;
    bool hasMeter = false;
    double meter = 0;

    bool operator==(const ShelfCardRow &) const = default;
};

// The shelves overview: every shelf as a card known by its shelf, the cards arranged into rows for
// the space the page has, and the number of copies without a location. Keeps the cover colours
// coming while it is shown.
class ShelvesScreenModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // ShelfCardRow by shelf.
    Q_PROPERTY(quorvale::GadgetListModel *cards READ cards CONSTANT)
    Q_PROPERTY(bool anyMeter READ anyMeter NOTIFY changed)
    Q_PROPERTY(int unplacedCount READ unplacedCount NOTIFY unplacedCountChanged)

public:
    explicit ShelvesScreenModel(QObject *parent = nullptr);
    ~ShelvesScreenModel() override;

    bool loading() const;
    QString error() const;
    GadgetList<ShelfCardRow> *cards() const { return _cards; }
    bool anyMeter() const { return _anyMeter; }
    int unplacedCount() const { return _unplacedCount; }

    // Rows of cards for the space: [{extent, cards: [shelf ids]}]; empty without shelves.
    Q_INVOKABLE QVariantList arrange(double width, double height, double textScale) const;
    // The card of the shelf; an empty one for a shelf not shown.
    Q_INVOKABLE quorvale::ShelfCardRow card(const QString &shelfId) const;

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
    GadgetList<ShelfCardRow> *_cards;
    QList<double> _aspects;
    bool _anyMeter = false;
    int _unplacedCount = 0;
};

} // namespace quorvale
