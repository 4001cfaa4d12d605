/*
 * Presents the compartments of a shelf as a flat list model and composes the texts of their
 * panels. setCompartments() compares the new statistics with the held ones and signals as little
 * as possible, and data() derives its values from the held statistics on request, so no texts are
 * cached that could go stale.
 */
#include "features/shelves/compartment_list_model.h"

#include "domain/compartment_names.h"
#include "domain/enumeration_labels.h"
#include "features/shelves/shelf_drawing.h"
#include "features/shelves/shelf_values.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

CompartmentPanelTexts CompartmentPanelTexts::of(const CompartmentStats &stats)
{
    const AppLocalizations &l10n = currentL10n();
    const CompartmentRow &row = stats.compartment;
    QStringList title{compartmentDisplayName(row.name, l10n)};
    // The size starts with the width: without one no size is shown, even if height or depth are
    // known. A missing height or depth is just left out.
    if (row.widthMm) {
        QString size = formatCm(double(*row.widthMm), l10n);
        if (row.heightMm)
            size += QStringLiteral(" × ") + formatCm(double(*row.heightMm), l10n);
        if (row.depthMm)
            size += QStringLiteral(" × ") + formatCm(double(*row.depthMm), l10n);
        title.append(size + QStringLiteral(" cm"));
    }
    const std::optional<CompartmentMedia> media = stats.media();
    if (media)
        title.append(labelIn(*media, l10n));

    CompartmentPanelTexts texts;
    texts.title = title.join(QStringLiteral(" · "));
    const CompartmentUsage fill = CompartmentUsage::of(stats);
    // With 38 items on 38 places of 60 the short form "38 / 60" is enough; 30 items on 38 places
    // need the detailed text with all three numbers. The first test also guards the access to the
    // capacity below.
    if (!fill.capacity || fill.count == fill.used)
        texts.fill = fill.text(QStringLiteral(" / "));
    else
        texts.fill = l10n.compartmentUsageDetail(fill.count, fill.used, *fill.capacity);
    texts.meter = fill.ratio(stats.places());
    // The text names the medium, so without one nothing is reported.
    if (const int misplaced = stats.misplaced(); misplaced > 0 && media)
        texts.misplaced = l10n.compartmentMisplaced(misplaced, labelIn(*media, l10n));
    return texts;
}

void CompartmentListModel::setCompartments(const QList<CompartmentStats> &compartments)
{
    // Rows count as the same only if the ids match in the same order. Adding, removing or moving a
    // compartment therefore resets the model, which makes views rebuild their panels.
    bool sameRows = compartments.size() == _compartments.size();
    for (qsizetype i = 0; sameRows && i < compartments.size(); ++i)
        sameRows = compartments.at(i).compartment.id == _compartments.at(i).compartment.id;
    if (!sameRows) {
        beginResetModel();
        _compartments = compartments;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < compartments.size(); ++i) {
        if (compartments.at(i) == _compartments.at(i))
            continue;
        // The row is replaced before the signal, because views read the new values in response. If
        // only the second of three compartments differs, only row 1 is signalled.
        _compartments[i] = compartments.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int CompartmentListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : int(_compartments.size());
}

QVariant CompartmentListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range, of another model or below a parent, so the
    // access by row stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CompartmentStats &stats = _compartments.at(index.row());
    switch (role) {
    case CompartmentIdRole:
        return stats.compartment.id;
    case StatsRole:
        return QVariant::fromValue(stats);
    case NameRole:
        return compartmentDisplayName(stats.compartment.name);
    case CopyCountRole:
        return stats.vinyl + stats.cd;
    default:
        break;
    }
    // Composed only for roles not answered above, as it formats and translates every text even
    // when one is asked for.
    const CompartmentPanelTexts texts = CompartmentPanelTexts::of(stats);
    switch (role) {
    case TitleRole:
        return texts.title;
    case FillRole:
        return texts.fill;
    case HasMeterRole:
        return texts.meter.has_value();
    case MeterRole:
        // Without a meter this gives 0, the same as an empty compartment; HasMeterRole tells the
        // two apart.
        return texts.meter.value_or(0);
    case MisplacedRole:
        return texts.misplaced;
    default:
        return {};
    }
}

QHash<int, QByteArray> CompartmentListModel::roleNames() const
{
    return {{CompartmentIdRole, "compartmentId"}, {StatsRole, "stats"},       {TitleRole, "title"},
            {FillRole, "fill"},                   {HasMeterRole, "hasMeter"}, {MeterRole, "meter"},
            {MisplacedRole, "misplaced"},         {CopyCountRole, "copyCount"}, {NameRole, "name"}};
}

} // namespace quorvale
