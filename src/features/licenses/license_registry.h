#pragma once

#include "app/components/gadget_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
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

// One row of the licence page's list.
struct LicenseRow {
    Q_GADGET
    QML_VALUE_TYPE(licenseRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString licenses MEMBER licenses)

public:
    QString name;
    QString detail;
    QString licenses;

    bool operator==(const LicenseRow &) const = default;
};

// The licence page: `Licenses.entries` lists the components as `licenseRow`s, `Licenses.text(row)`
// is the full licence text of a row of that list. The collectors run when the page first reads the
// list; the texts stay with the rows they were read with.
class LicensesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Licenses)
    QML_SINGLETON
    Q_PROPERTY(quorvale::GadgetListModel *entries READ entries CONSTANT)

public:
    using QObject::QObject;
    GadgetListModel *entries();
    Q_INVOKABLE QString text(int row);

private:
    void load();

    GadgetList<LicenseRow> _entries{"name", this};
    QStringList _texts;
    bool _loaded = false;
};

} // namespace quorvale
