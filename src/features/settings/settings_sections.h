#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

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
    // [{id, titleKey, helpTopic, url}]: every section that can be shown now, in order. An empty
    // url means the screen's own content for that id.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    explicit SettingsSections(QObject *parent = nullptr);
    ~SettingsSections() override;

    QVariantList sections() const;
    // The ids of the sections other areas supply.
    static QStringList suppliedIds();

    Q_INVOKABLE static void add(const QString &id, const QUrl &content);
    Q_INVOKABLE static void remove(const QString &id);

signals:
    void sectionsChanged();
};

} // namespace quorvale
