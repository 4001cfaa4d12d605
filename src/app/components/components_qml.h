#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Helpers the shared QML components call for their logic.

// `AdaptiveLabelForms.pair(long, short)` for `AdaptiveLabel.forms`, and the choice of form.
class AdaptiveFormsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AdaptiveLabelForms)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QStringList pair(const QString &longText, const QString &shortText) const;
    Q_INVOKABLE QString choose(const QStringList &forms, const QFont &font, double maxWidth) const;
    Q_INVOKABLE double maximumWidth(const QStringList &forms, const QFont &font) const;
    Q_INVOKABLE double minimumWidth(const QStringList &forms, const QFont &font) const;
};

// Completion of `TagListField`.
class TagSuggestionsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TagSuggestions)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QStringList suggest(const QString &text, const QStringList &options) const;
    Q_INVOKABLE QString choose(const QString &text, const QString &option) const;
};

} // namespace quorvale
