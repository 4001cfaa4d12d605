#include "data/sync/remote_change.h"

#include <string_view>

namespace quorvale {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void wrongType(std::string_view key, std::string_view expected, const Json *found)
{
    const std::string what = found ? std::string(found->type_name()) : std::string("nothing");
    throw Json::type_error::create(302,
                                   "change entry: \"" + std::string(key) + "\" must be " + std::string(expected)
                                       + ", found " + what,
                                   nullptr);
}

const Json &member(const Json &entry, std::string_view key, bool (Json::*is)() const noexcept,
                   std::string_view expected)
{
    const auto found = entry.find(std::string(key));
    if (found == entry.end())
        wrongType(key, expected, nullptr);
    if (!((*found).*is)())
        wrongType(key, expected, &*found);
    return *found;
}

QString text(const Json &entry, std::string_view key)
{
    return fromJsonString(member(entry, key, &Json::is_string, "a text").get_ref<const std::string &>());
}

} // namespace

Json encodeFields(const ColumnValues &fields)
{
    Json object = Json::object();
    for (const auto &[name, value] : fields)
        object[toJsonString(name)] = encodeSqlValue(value);
    return object;
}

ColumnValues decodeFields(const Json &fields)
{
    if (!fields.is_object())
        wrongType("fields", "an object", &fields);
    ColumnValues values;
    values.reserve(qsizetype(fields.size()));
    for (const auto &[name, value] : fields.items())
        values.append({fromJsonString(name), decodeSqlValue(value)});
    return values;
}

RemoteChange RemoteChange::fromJson(const QString &device, const Json &entry)
{
    if (!entry.is_object())
        wrongType("entry", "an object", &entry);
    RemoteChange change;
    change.device = device;
    change.seq = member(entry, "seq", &Json::is_number, "a number").get<qint64>();
    change.entity = text(entry, "entity");
    change.row = text(entry, "row");
    change.fields = decodeFields(member(entry, "fields", &Json::is_object, "an object"));
    change.hlc = text(entry, "hlc");
    const auto seen = entry.find("seen");
    if (seen != entry.end() && !seen->is_null()) {
        if (!seen->is_object())
            wrongType("seen", "an object", &*seen);
        for (const auto &[other, last] : seen->items()) {
            if (!last.is_number())
                wrongType("seen", "an object of numbers", &last);
            change.seen.insert(fromJsonString(other), last.get<qint64>());
        }
    }
    return change;
}

Json RemoteChange::toJson() const
{
    Json entry = Json::object();
    entry["seq"] = seq;
    entry["entity"] = toJsonString(entity);
    entry["row"] = toJsonString(row);
    entry["fields"] = encodeFields(fields);
    entry["hlc"] = toJsonString(hlc);
    entry["seen"] = encodeSeen(seen);
    return entry;
}

} // namespace quorvale
