#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The text styles components name ("title-small", "body-small", "label-small" …), one font each:
// size in logical pixels and weight on the application's font family, all grown by one text scale.
// QML: `font: Theme.type.titleSmall`.
struct TypeScale {
    Q_GADGET
    QML_VALUE_TYPE(typeScale)
    Q_PROPERTY(QFont titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall CONSTANT)
    Q_PROPERTY(double scale MEMBER scale CONSTANT)

public:
    QFont titleLarge, titleMedium, titleSmall;
    QFont bodyLarge, bodyMedium, bodySmall;
    QFont labelLarge, labelMedium, labelSmall;
    double scale = 1.0;

    // The styles on the family of `base`, every size multiplied by `scale`.
    static TypeScale on(const QFont &base, double scale = 1.0);
    // The styles on the application's font at its text scale.
    static TypeScale standard();

    bool operator==(const TypeScale &) const = default;
};

} // namespace quorvale
