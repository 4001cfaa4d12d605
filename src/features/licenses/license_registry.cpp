/*
 * Gathers licence entries from registered collectors and from the table of shipped components, and
 * serves them to QML as a list plus texts looked up by row. The first access to either the list or
 * a text loads both, and later accesses reuse them.
 */
#include "features/licenses/license_registry.h"

#include "features/licenses/shipped_licenses.h"

namespace quorvale {
namespace {

// A local static is built on first use, so a collector can be added however early start-up code
// runs.
QList<LicenseRegistry::Collector> &collectors()
{
    static QList<LicenseRegistry::Collector> list;
    return list;
}

QList<LicenseEntry> shipped()
{
    QList<LicenseEntry> list;
    for (int i = 0; i < kShippedLicenseCount; ++i) {
        const ShippedLicense &l = kShippedLicenses[i];
        list.append({QString::fromUtf8(l.name),
                     QString::fromUtf8(l.package) + QLatin1Char(' ') + QString::fromUtf8(l.version),
                     QString::fromUtf8(l.licenses), QString::fromUtf8(l.text)});
    }
    return list;
}

} // namespace

void LicenseRegistry::addCollector(Collector collector)
{
    collectors().append(std::move(collector));
}

QList<LicenseEntry> LicenseRegistry::entries()
{
    QList<LicenseEntry> all;
    for (const Collector &collector : std::as_const(collectors()))
        all.append(collector());
    all.append(shipped());
    return all;
}

void LicensesQml::load()
{
    // A collector added after the first load does not appear in this object's list.
    if (_loaded)
        return;
    _loaded = true;
    QList<LicenseRow> rows;
    for (const LicenseEntry &entry : LicenseRegistry::entries()) {
        rows.append({entry.name, entry.detail, entry.licenses});
        // Appended in step with the rows, since text() finds a licence by its row number alone.
        _texts.append(entry.text);
    }
    _entries.setRows(rows);
}

GadgetListModel *LicensesQml::entries()
{
    load();
    return &_entries;
}

QString LicensesQml::text(int row)
{
    load();
    // A row outside the list, such as -1 for no selection, gives an empty text.
    return row >= 0 && row < _texts.size() ? _texts.at(row) : QString();
}

} // namespace quorvale
