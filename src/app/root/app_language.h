#pragma once

#include <QObject>
#include <QQmlEngine>

namespace quorvale {

// The root's choice of the interface language: the language setting when it names one, else the
// first of the system's preferred languages that has a catalogue. The chosen catalogue becomes the
// current one, so texts outside the view tree follow it too.
class AppLanguage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Gives the language code applied.
    Q_INVOKABLE static QString apply(const QString &language);
};

} // namespace quorvale
