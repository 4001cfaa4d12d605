/*
 * Turns a folder into a text token and opens it again. Creating resolves the path, reads device
 * and inode of the resolved item and packs them as JSON in base64. Opening unpacks the record,
 * looks at what stands under its path and compares the two numbers; on a mismatch it goes through
 * the steps of creating once more. Unreadable records and failed system calls both leave as Error.
 */
#include "quor_files/host/folder_bookmark.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace quorvale::host {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kRecordVersion = 1;

struct Identity {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

Identity identify(const QString &path)
{
    // With a null buffer realpath allocates the result itself with malloc, so it has to be
    // released with free.
    const std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                              &std::free);
    struct stat info {};
    // When realpath fails, stat is not run, so errno still holds realpath's reason.
    if (!canonical || ::stat(canonical.get(), &info) != 0)
        throw FolderBookmark::Error(qt_error_string(errno));
    return {QFile::decodeName(canonical.get()), quint64(info.st_dev), quint64(info.st_ino)};
}

QString encode(const Identity &identity)
{
    Json record = Json::object();
    record["v"] = kRecordVersion;
    record["path"] = identity.path.toStdString();
    record["dev"] = identity.device;
    record["ino"] = identity.inode;
    return QString::fromLatin1(QByteArray::fromStdString(record.dump()).toBase64());
}

} // namespace

QString FolderBookmark::create(const QString &path)
{
    return encode(identify(path));
}

bool FolderBookmark::isBase64(const QString &text)
{
    // The decoder accepts text without its padding, so the length is checked too: "QQ==" passes,
    // "QQ" decodes but is refused for its 2 characters. Characters outside Latin-1 become "?" and
    // fail the decoding.
    return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decodingStatus
        == QByteArray::Base64DecodingStatus::Ok
        && text.size() % 4 == 0;
}

FolderBookmark::Opened FolderBookmark::open(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    Identity recorded;
    try {
        const Json record = Json::parse(bytes.constBegin(), bytes.constEnd());
        // A missing key or a wrong type throws Json's exception and is translated below; this
        // Error is of another type and passes that catch untouched.
        if (record.at("v").get<int>() != kRecordVersion)
            throw Error(qt_error_string(EINVAL));
        recorded = {QString::fromStdString(record.at("path").get<std::string>()), record.at("dev").get<quint64>(),
                    record.at("ino").get<quint64>()};
    } catch (const Json::exception &) {
        throw Error(qt_error_string(EINVAL));
    }
    struct stat info {};
    if (::stat(QFile::encodeName(recorded.path).constData(), &info) != 0)
        throw Error(qt_error_string(errno));
    // Both numbers must match, because an inode number is unique only within its device.
    if (quint64(info.st_dev) == recorded.device && quint64(info.st_ino) == recorded.inode)
        return {recorded.path, text, false};
    // Another item stands under the path now: the bookmark is renewed for it. When that fails the
    // given one stays.
    try {
        // The answered path stays the recorded one, while the new record holds the path as it
        // resolves now.
        return {recorded.path, encode(identify(recorded.path)), true};
    } catch (const Error &) {
        return {recorded.path, text, false};
    }
}

} // namespace quorvale::host
