#include "features/licenses/license_registry.h"

#include "features/licenses/shipped_licenses.h"

namespace quorvale {
namespace {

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

QVariantList LicensesQml::entries() const
{
    QVariantList list;
    for (const LicenseEntry &entry : LicenseRegistry::entries())
        list.append(QVariantMap{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("detail"), entry.detail},
                                {QStringLiteral("licenses"), entry.licenses}});
    return list;
}

QString LicensesQml::text(int index) const
{
    const QList<LicenseEntry> all = LicenseRegistry::entries();
    return index >= 0 && index < all.size() ? all.at(index).text : QString();
}

} // namespace quorvale
