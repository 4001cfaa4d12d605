/*
 * Reads typed values out of the loosely typed map a call arrives with. A missing key and a value
 * of the wrong type both give nullopt, so the caller picks the default; path() turns that case
 * into an error instead.
 */
#include "quor_vision/host/vision_arguments.h"

#include "channel/channel_answer.h"
#include "quor_vision/host/vision_plugin_error.h"

namespace quorvale::host {

// Arguments that are no map become an empty one, so later lookups find nothing and path() throws.
VisionArguments::VisionArguments(const QVariant &arguments)
    : _map(arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap() : QVariantMap())
{
}

std::optional<QString> VisionArguments::text(const QString &key) const
{
    // A missing key yields an invalid QVariant, which fails the type check below.
    const QVariant value = _map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<double> VisionArguments::number(const QString &key) const
{
    const QVariant value = _map.value(key);
    if (!ChannelAnswer::isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QList<double>> VisionArguments::numbers(const QString &key) const
{
    const QVariant value = _map.value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<double> numbers;
    for (const QVariant &element : value.toList()) {
        // One bad element rejects the whole list; skipping it would shift the coordinates after
        // it.
        if (!ChannelAnswer::isNumber(element))
            return std::nullopt;
        numbers.append(element.toDouble());
    }
    // An empty list comes back empty, not as nullopt, so callers check the size themselves.
    return numbers;
}

std::optional<QStringList> VisionArguments::texts(const QString &key) const
{
    const QVariant value = _map.value(key);
    // A QStringList has its own type id and would fail the QVariantList check below.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &element : value.toList()) {
        // A mixed list such as ["de", 5] gives nullopt, not ["de"].
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

QString VisionArguments::path() const
{
    const std::optional<QString> path = text(QStringLiteral("path"));
    // An empty string passes here.
    if (!path)
        throw VisionPluginError(QStringLiteral("bad_args"), QStringLiteral("Missing 'path'"));
    return *path;
}

} // namespace quorvale::host
