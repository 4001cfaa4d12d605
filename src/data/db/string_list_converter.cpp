/*
 * Converts string lists to and from JSON array text; reading tolerates malformed input, writing
 * gives compact JSON.
 */
#include "data/db/string_list_converter.h"

#include <nlohmann/json.hpp>

namespace quorvale {

QStringList StringListConverter::fromSql(const QString &text)
{
    if (text.isEmpty())
        return {};
    // With exceptions switched off, malformed text gives a discarded value, which is no array and
    // so ends as the empty list.
    const nlohmann::json value = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!value.is_array())
        return {};
    QStringList list;
    list.reserve(qsizetype(value.size()));
    for (const nlohmann::json &element : value) {
        // The array ["a",7,null] reads as "a", "7" and "null".
        if (element.is_string())
            list.append(QString::fromStdString(element.get<std::string>()));
        else
            list.append(QString::fromStdString(element.dump()));
    }
    return list;
}

QString StringListConverter::toSql(const QStringList &list)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString &s : list)
        array.push_back(s.toStdString());
    return QString::fromStdString(array.dump());
}

} // namespace quorvale
