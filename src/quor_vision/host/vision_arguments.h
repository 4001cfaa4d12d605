#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace quorvale::host {

// The arguments of one vision call. Anything but a map counts as an empty map, a value of another
// type than asked counts as absent, and keys match exactly.
class VisionArguments {
public:
    explicit VisionArguments(const QVariant &arguments);

    std::optional<QString> text(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    // A list whose every element is a number (of any length).
    std::optional<QList<double>> numbers(const QString &key) const;
    // A list whose every element is a text.
    std::optional<QStringList> texts(const QString &key) const;

    // "path" as text, or the error "bad_args" "Missing 'path'".
    QString path() const;

private:
    QVariantMap _map;
};

} // namespace quorvale::host
