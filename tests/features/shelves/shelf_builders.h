/*
 * Builds shelf statistics in memory, so that tests can describe shelves without a database. A
 * compartment is put together by chained calls that set its fields or add spines, and it turns
 * into plain statistics when it is put in a list. The shelf functions wrap such a list in a shelf
 * with a name, a colour and a column count. The spines and the counts per medium have to agree,
 * which is why the calls that add a copy change both.
 */
#pragma once

#include "data/repositories/shelf_stats.h"

#include <QString>

#include <optional>

namespace quorvale::test {

// A compartment as the shelf statistics describe it, built by chaining.
struct CompartmentBuilder {
    CompartmentStats stats;

    // The default name is derived from the id; named replaces it.
    explicit CompartmentBuilder(const QString &id)
    {
        stats.compartment.id = id;
        stats.compartment.name = QStringLiteral("Compartment ") + id;
    }
    CompartmentBuilder &named(const QString &name) { stats.compartment.name = name; return *this; }
    // Sets the three measures together: a height or depth left out is cleared, even if an earlier
    // call had set it.
    CompartmentBuilder &sized(std::optional<qint64> width, std::optional<qint64> height = std::nullopt,
                              std::optional<qint64> depth = std::nullopt)
    {
        stats.compartment.widthMm = width;
        stats.compartment.heightMm = height;
        stats.compartment.depthMm = depth;
        return *this;
    }
    CompartmentBuilder &holding(int capacity) { stats.compartment.capacity = capacity; return *this; }
    CompartmentBuilder &forMedia(const QString &media) { stats.compartment.media = media; return *this; }
    CompartmentBuilder &lp(const QString &copyId, std::optional<qint64> color = std::nullopt, int discs = 1)
    {
        stats.spines.append({copyId, MediaType::vinyl, ReleaseFormat::lp, discs, color});
        // Counts the copy once, however many discs it has.
        ++stats.vinyl;
        return *this;
    }
    CompartmentBuilder &ep(const QString &copyId)
    {
        stats.spines.append({copyId, MediaType::vinyl, ReleaseFormat::inch7, 1, std::nullopt});
        // A 7-inch single is vinyl too, so it goes into the same count as the LPs.
        ++stats.vinyl;
        return *this;
    }
    CompartmentBuilder &cd(const QString &copyId)
    {
        stats.spines.append({copyId, MediaType::cd, ReleaseFormat::cd, 1, std::nullopt});
        ++stats.cd;
        return *this;
    }
    // The implicit conversion lets builders stand directly in a list of compartments, and it hands
    // over a copy, so the builder can be used further.
    operator CompartmentStats() const { return stats; }
};

// The colour is an ARGB value whose opaque alpha pushes it past a signed 32-bit number, hence the
// 64-bit type.
inline ShelfWithStats shelfOf(QList<CompartmentStats> compartments, std::optional<qint64> columns = std::nullopt,
                              const QString &id = QStringLiteral("s1"), qint64 color = 0xFFE8603C)
{
    ShelfWithStats shelf;
    shelf.shelf.id = id;
    shelf.shelf.name = QStringLiteral("Shelf ") + id;
    shelf.shelf.color = color;
    shelf.shelf.columns = columns;
    shelf.compartments = std::move(compartments);
    return shelf;
}

// n compartments "k1" … "kn", each of the given inner size.
inline ShelfWithStats evenShelf(int n, std::optional<qint64> width = std::nullopt,
                                std::optional<qint64> columns = std::nullopt)
{
    QList<CompartmentStats> compartments;
    for (int i = 1; i <= n; ++i)
        compartments.append(CompartmentBuilder(QStringLiteral("k%1").arg(i)).sized(width));
    return shelfOf(compartments, columns);
}

} // namespace quorvale::test
