#pragma once

#include "app/components/gadget_list_model.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A section of the settings screen: the key of its title, the help topic its header offers (or
// none), and the address of the QML file of its content; an empty one means the screen's own
// content for that id.
struct SettingsSectionEntry {
    Q_GADGET
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString topic MEMBER topic)
    Q_PROPERTY(QString url MEMBER url)

public:
    QString sectionId;
    QString titleKey;
    QString topic;
    QString url;

    bool operator==(const SettingsSectionEntry &) const = default;
};

// The sections of the settings screen in their fixed order. The screen builds most of them
// itself; the sections of other areas (the order in the compartments, the upload) appear once
// their area hands over the QML file of the section's content:
//
//   SettingsSections::add(QStringLiteral("upload"), QUrl("qrc:/Quorvale/features/upload/UploadSection.qml"));
//
// A section's content fills one card below the section's header; it is created without arguments
// and may declare `property Router router` to get the screen's router.
class SettingsSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every section that can be shown now, in order.
    Q_PROPERTY(quorvale::GadgetListModel *sections READ sections CONSTANT)

public:
    explicit SettingsSections(QObject *parent = nullptr);
    ~SettingsSections() override;

    GadgetList<SettingsSectionEntry> *sections() { return &_sections; }
    // The ids of the sections other areas supply.
    static QStringList suppliedIds();

    Q_INVOKABLE static void add(const QString &id, const QUrl &content);
    Q_INVOKABLE static void remove(const QString &id);

    // Lists the sections again, after a content was supplied or withdrawn.
    void update();

private:
    GadgetList<SettingsSectionEntry> _sections{"sectionId", this};
};

} // namespace quorvale
