/*
 * Sends each request as a method name with a map of arguments and checks the type of the answer
 * before turning it into plain values. The public methods go through call, and those that work
 * below a root build their map with args. An empty answer has a meaning of its own for some: no
 * folder, no content, an empty listing or false. Other unexpected types end in badAnswer.
 */
#include "quor_files/lib/quor_files.h"

#include "channel/method_channel.h"

#include <stdexcept>

namespace quorvale {

namespace {

[[noreturn]] void badAnswer(const char *what)
{
    throw std::runtime_error(std::string("quor_files: ") + what);
}

bool isNull(const QVariant &value)
{
    // In Qt 6 a variant holding an empty text or byte array is not null, so an empty file's
    // content stays distinct from no content.
    return !value.isValid() || value.isNull();
}

// A missing key and a value of another type both throw; empty text is accepted.
QString requiredText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        badAnswer("an answer lacks a text it needs");
    return value.toString();
}

PickedFolder folderOf(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        badAnswer("a folder answer is no map");
    const QVariantMap map = answer.toMap();
    return {requiredText(map, QStringLiteral("path")), requiredText(map, QStringLiteral("bookmark"))};
}

FolderEntry entryOf(const QVariant &item)
{
    if (item.typeId() != QMetaType::QVariantMap)
        badAnswer("a listed item is no map");
    const QVariantMap map = item.toMap();
    FolderEntry entry;
    entry.name = requiredText(map, QStringLiteral("name"));
    const QVariant isDirectory = map.value(QStringLiteral("isDirectory"));
    // A missing or null flag leaves the entry a plain file; a value of another type is refused.
    if (!isNull(isDirectory)) {
        if (isDirectory.typeId() != QMetaType::Bool)
            badAnswer("\"isDirectory\" is no bool");
        entry.isDirectory = isDirectory.toBool();
    }
    const QVariant size = map.value(QStringLiteral("size"));
    // The number may arrive in several types, so each is accepted. A double is cut toward zero,
    // 12.9 becoming 12. A missing or null size stays none, and anything else, such as text,
    // throws.
    switch (size.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        entry.size = size.toLongLong();
        break;
    case QMetaType::Double:
        entry.size = qint64(size.toDouble());
        break;
    default:
        if (!isNull(size))
            badAnswer("\"size\" is no number");
    }
    return entry;
}

} // namespace

QVariantMap QuorFiles::args(const QString &root, const QString &path, const std::optional<QByteArray> &data)
{
    QVariantMap map{{QStringLiteral("root"), root}, {QStringLiteral("path"), path}};
    // The key is added only when data was given, so an empty array is still sent.
    if (data)
        map.insert(QStringLiteral("data"), *data);
    return map;
}

// The arguments are taken by value because the coroutine may outlive the caller's variables; the
// channel lives in its frame until the answer is there.
QCoro::Task<QVariant> QuorFiles::call(QString method, QVariantMap arguments)
{
    const MethodChannel channel(channelName);
    co_return co_await channel.invoke(std::move(method), std::move(arguments));
}

QCoro::Task<std::optional<PickedFolder>> QuorFiles::pickFolder()
{
    const QVariant answer = co_await call(QStringLiteral("pickFolder"), QVariantMap());
    if (isNull(answer))
        co_return std::nullopt;
    co_return folderOf(answer);
}

QCoro::Task<PickedFolder> QuorFiles::open(QString bookmark)
{
    QVariantMap arguments{{QStringLiteral("bookmark"), bookmark}};
    const QVariant answer = co_await call(QStringLiteral("open"), std::move(arguments));
    // Unlike in pickFolder, an empty answer is an error here, since folderOf demands a map.
    co_return folderOf(answer);
}

QCoro::Task<QList<FolderEntry>> QuorFiles::list(QString root, QString path)
{
    const QVariant answer = co_await call(QStringLiteral("list"), args(root, path));
    QList<FolderEntry> entries;
    if (isNull(answer))
        co_return entries;
    if (answer.typeId() != QMetaType::QVariantList)
        badAnswer("a listing is no list");
    // One malformed item makes the whole listing fail; no partial list is returned.
    for (const QVariant &item : answer.toList())
        entries.append(entryOf(item));
    co_return entries;
}

QCoro::Task<std::optional<QByteArray>> QuorFiles::read(QString root, QString path)
{
    const QVariant answer = co_await call(QStringLiteral("read"), args(root, path));
    if (isNull(answer))
        co_return std::nullopt;
    if (answer.typeId() != QMetaType::QByteArray)
        badAnswer("a file's content is no byte array");
    co_return answer.toByteArray();
}

QCoro::Task<void> QuorFiles::write(QString root, QString path, QByteArray data)
{
    // The answer's value is ignored; a failure arrives as an exception from the await.
    co_await call(QStringLiteral("write"), args(root, path, data));
}

QCoro::Task<void> QuorFiles::mkdir(QString root, QString path)
{
    co_await call(QStringLiteral("mkdir"), args(root, path));
}

QCoro::Task<void> QuorFiles::remove(QString root, QString path)
{
    co_await call(QStringLiteral("delete"), args(root, path));
}

QCoro::Task<bool> QuorFiles::exists(QString root)
{
    // The empty path asks about the root itself.
    const QVariant answer = co_await call(QStringLiteral("exists"), args(root, QString()));
    if (isNull(answer))
        co_return false;
    if (answer.typeId() != QMetaType::Bool)
        badAnswer("\"exists\" answered no bool");
    co_return answer.toBool();
}

} // namespace quorvale
