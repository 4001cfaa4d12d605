/*
 * Converts entries of a change log between JSON and RemoteChange. Reading passes the required keys
 * through member, so a missing key or wrong type ends the whole entry with an exception, while a
 * number that is merely out of range costs only itself. The device comes from the caller in one
 * direction and is left out in the other.
 */
#include "data/sync/remote_change.h"

#include "core/numbers.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace quorvale {

namespace {

using Json = nlohmann::ordered_json;

// Throws the library's own exception type, so a caller handles these errors and those of the JSON
// library in one place. A null pointer stands for an absent key.
[[noreturn]] void wrongType(std::string_view key, std::string_view expected, const Json *found)
{
    const std::string what = found ? std::string(found->type_name()) : std::string("nothing");
    throw Json::type_error::create(302,
                                   "change entry: \"" + std::string(key) + "\" must be " + std::string(expected)
                                       + ", found " + what,
                                   nullptr);
}

// The type test comes in as a pointer to a member function such as &Json::is_string. The result
// refers into the entry, so it is valid only as long as the entry is.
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

// A JSON number as a change number: a fraction is cut off; a number no 64-bit integer can hold
// gives nothing.
std::optional<qint64> changeNumber(const Json &number)
{
    // The library counts unsigned numbers as integers too, so the second test is needed to leave
    // just the signed ones here.
    if (number.is_number_integer() && !number.is_number_unsigned())
        return number.get<std::int64_t>();
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        // 9223372036854775807 still passes; one more gives nothing.
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    return truncatedInteger(number.get<double>());
}

QString text(const Json &entry, std::string_view key)
{
    return fromJsonString(member(entry, key, &Json::is_string, "a text").get_ref<const std::string &>());
}

} // namespace

// Starts from an explicit object, so a change without fields is written as {} and not as null,
// which decodeFields would reject.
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
        values.append({fromJsonString(name), decodeReceivedValue(value)});
    return values;
}

RemoteChange RemoteChange::fromJson(const QString &device, const Json &entry)
{
    if (!entry.is_object())
        wrongType("entry", "an object", &entry);
    RemoteChange change;
    change.device = device;
    // A number out of range is kept as 0, which no change carries: applying skips the change.
    change.seq = changeNumber(member(entry, "seq", &Json::is_number, "a number")).value_or(0);
    change.entity = text(entry, "entity");
    change.row = text(entry, "row");
    change.fields = decodeFields(member(entry, "fields", &Json::is_object, "an object"));
    change.hlc = text(entry, "hlc");
    const auto seen = entry.find("seen");
    // An absent or null map stays empty, which the merge reads as an author who had received
    // nothing from other devices.
    if (seen != entry.end() && !seen->is_null()) {
        if (!seen->is_object())
            wrongType("seen", "an object", &*seen);
        for (const auto &[other, last] : seen->items()) {
            if (!last.is_number())
                wrongType("seen", "an object of numbers", &last);
            // A number out of range says nothing about what the author had seen.
            if (const std::optional<qint64> seq = changeNumber(last))
                change.seen.insert(fromJsonString(other), *seq);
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
