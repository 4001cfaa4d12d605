/*
 * Remembers the names and sizes of one device's change files in a single database setting. load
 * fills the map, record and keepOnly alter it and raise _changed, and store writes the whole map
 * back only when that flag is set.
 */
#include "services/sync/written_change_files.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "data/sync/sql_value.h"

#include <nlohmann/json.hpp>

namespace quorvale {

namespace {

using Json = nlohmann::ordered_json;

} // namespace

const QString WrittenChangeFiles::settingKey = QStringLiteral("sync.writtenChangeFiles");

QCoro::Task<WrittenChangeFiles> WrittenChangeFiles::load(AppDatabase &database, QString device)
{
    WrittenChangeFiles written;
    written._device = std::move(device);
    const std::optional<QString> stored = co_await database.getSetting(settingKey);
    if (!stored)
        co_return written;
    // {"device":"<id>","files":{"<name>":<size>,...}}; a record that does not read is as none: the
    // files are then read and checked once more.
    try {
        const Json value = Json::parse(stored->toStdString());
        // A record made under another device id is ignored. A "device" of another type or a
        // missing "files" throws a Json::exception and ends in the handler below.
        if (!value.is_object() || value.value("device", std::string()) != toJsonString(written._device))
            co_return written;
        for (const auto &file : value.at("files").items()) {
            // An entry without an integer size is skipped, so sizeOf reports that file as unknown.
            if (file.value().is_number_integer())
                written._sizes.insert(fromJsonString(file.key()), file.value().get<qint64>());
        }
    } catch (const Json::exception &error) {
        // Only a record of what was sent: without it the next run reads its files back.
        logCaught(lcSync, QStringLiteral("Reading the record of written change files"), error);
        // _changed stays false, so the unreadable record remains stored until a later change is
        // written over it.
        written._sizes.clear();
    }
    co_return written;
}

std::optional<qint64> WrittenChangeFiles::sizeOf(const QString &name) const
{
    const auto found = _sizes.constFind(name);
    return found == _sizes.cend() ? std::nullopt : std::optional<qint64>(*found);
}

void WrittenChangeFiles::record(const QString &name, qint64 size)
{
    const auto found = _sizes.constFind(name);
    // Recording the same size again leaves _changed alone, which spares store a database write.
    if (found != _sizes.cend() && *found == size)
        return;
    _sizes.insert(name, size);
    _changed = true;
}

void WrittenChangeFiles::keepOnly(const QSet<QString> &names)
{
    for (auto it = _sizes.begin(); it != _sizes.end();) {
        if (names.contains(it.key())) {
            ++it;
        } else {
            // erase returns the following position; advancing the erased iterator would be
            // invalid.
            it = _sizes.erase(it);
            _changed = true;
        }
    }
}

QCoro::Task<void> WrittenChangeFiles::store(AppDatabase &database)
{
    if (!_changed)
        co_return;
    Json files = Json::object();
    for (auto it = _sizes.cbegin(); it != _sizes.cend(); ++it)
        files[toJsonString(it.key())] = it.value();
    Json value = Json::object();
    value["device"] = toJsonString(_device);
    value["files"] = std::move(files);
    co_await database.setSetting(settingKey, QString::fromStdString(value.dump()));
    // Cleared only after the write has succeeded, so that a failed one is repeated by the next
    // store.
    _changed = false;
}

} // namespace quorvale
