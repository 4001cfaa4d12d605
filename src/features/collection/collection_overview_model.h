#pragma once

#include "app/components/gadget_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class CollectionScreenModel;

// One counter of the overview: its label and count, the view a tap shows (none: the shelves), and
// whether it stands for the view shown.
struct OverviewFigure {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString view MEMBER view)
    Q_PROPERTY(bool current MEMBER current)

public:
    QString key;
    QString label;
    int count = 0;
    QString view;
    bool current = false;

    bool operator==(const OverviewFigure &) const = default;
};

using OverviewFigureList = GadgetList<OverviewFigure>;

// The overview of the desktop collection: six figures, always in their order ("releases",
// "copies", "vinyl", "cd", "shelves", "unlocated"), and the view a tap on one shows.
class CollectionOverviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the collection screen's model")
    Q_PROPERTY(quorvale::GadgetListModel *figures READ figures CONSTANT)

public:
    explicit CollectionOverviewModel(CollectionScreenModel &screen);

    OverviewFigureList *figures() { return &_figures; }

    // That view, with no search, genre filter or drill-down.
    Q_INVOKABLE void showFigure(const QString &view);

    // For the screen's model: the counts, the view or the filters changed.
    void update();

private:
    CollectionScreenModel &_screen;
    OverviewFigureList _figures;
};

} // namespace quorvale
