#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvale {

// One entry of the licence page.
struct LicenseEntry {
    QString name;     // the component
    QString detail;   // package and version, or empty
    QString licenses; // the licence names, or empty when only the text says
    QString text;     // the full licence text
};

// The licences of every component: first what start-up registered (the fonts of the
// application's own assets), then every component the application ships, from the Debian
// copyright files read when it was built. Collectors run only when the page asks.
class LicenseRegistry {
public:
    using Collector = std::function<QList<LicenseEntry>()>;
    static void addCollector(Collector collector);
    static QList<LicenseEntry> entries();
};

// `Licenses.entries` = [{name, detail, licenses}], `Licenses.text(index)` for the licence page.
class LicensesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Licenses)
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    using QObject::QObject;
    QVariantList entries() const;
    Q_INVOKABLE QString text(int index) const;
};

} // namespace quorvale
