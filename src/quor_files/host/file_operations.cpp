/*
 * Carries out the file methods on a RootedFolder and hides the naming of cloud placeholders from
 * the caller. performFileOperation picks the branch by method name, while listed and readFile add
 * the placeholder rules. A file not yet downloaded is therefore listed under its real name, yet
 * reading it throws ENOENT. Paths for reading and writing need at least one piece, because the
 * last piece is taken as the file name.
 */
#include "quor_files/host/file_operations.h"

#include <QVariantList>
#include <QVariantMap>

#include <cerrno>

namespace quorvale::host {

namespace {

const QString kPlaceholderSuffix = QStringLiteral(".icloud");

// The actual name of a not yet downloaded file's placeholder ".<name>.icloud"; none for any other name.
std::optional<QString> placeholderOf(const QString &name)
{
    // The length test demands at least one character between the leading dot and the suffix:
    // ".icloud" and "..icloud" are not placeholders.
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(kPlaceholderSuffix)
        || name.size() <= kPlaceholderSuffix.size() + 1)
        return std::nullopt;
    // For ".a.txt.icloud", 13 characters long, this takes 13 - 1 - 7 = 5 characters from position
    // 1, giving "a.txt".
    return name.mid(1, name.size() - 1 - kPlaceholderSuffix.size());
}

QVariantList listed(const RootedFolder &folder, const QString &path)
{
    QVariantList entries;
    // A folder for which list gives no value appears as an empty listing, not as an error.
    for (const RootedFolder::Entry &entry : folder.list(path).value_or(QList<RootedFolder::Entry>())) {
        // Links are neither followed nor shown, so nothing outside the root is reached through one.
        if (entry.kind == RootedFolder::Kind::Link)
            continue;
        QString name = entry.name;
        // The placeholder test must come before the hidden-file test, since both kinds of name
        // start with a dot and placeholders would otherwise be dropped.
        if (const std::optional<QString> actual = placeholderOf(name))
            name = *actual;
        else if (name.startsWith(QLatin1Char('.')))
            continue;
        // The size of a placeholder is taken from its own entry, not from the file it stands for.
        entries.append(QVariantMap{{QStringLiteral("name"), name},
                                   {QStringLiteral("isDirectory"), entry.kind == RootedFolder::Kind::Folder},
                                   {QStringLiteral("size"), entry.size}});
    }
    return entries;
}

QVariant readFile(const RootedFolder &folder, const QString &path)
{
    if (std::optional<QByteArray> bytes = folder.read(path))
        return *bytes;
    QStringList pieces = RootedFolder::pieces(path);
    // For "docs/a.txt" the path checked below is "docs/.a.txt.icloud".
    const QString name = pieces.takeLast();
    pieces.append(QLatin1Char('.') + name + kPlaceholderSuffix);
    // Only a placeholder: there is no download to start here, so the file is missing until the
    // drive delivers it.
    if (folder.exists(pieces.join(QLatin1Char('/'))))
        throw PosixError(ENOENT, QStringLiteral("read"), path);
    // Neither file nor placeholder exists: the invalid value differs from the empty byte array
    // that an existing empty file gives.
    return {};
}

} // namespace

bool isFileOperation(const QString &method)
{
    // Keep this list in step with the branches of performFileOperation; a name found only here
    // would do nothing and give an empty result.
    static const QStringList methods{QStringLiteral("exists"), QStringLiteral("list"),  QStringLiteral("read"),
                                     QStringLiteral("write"),  QStringLiteral("mkdir"), QStringLiteral("delete")};
    return methods.contains(method);
}

QVariant performFileOperation(const QString &method, const RootedFolder &folder, const QString &path,
                              const std::optional<QByteArray> &data)
{
    if (method == QLatin1String("exists"))
        return folder.exists(path);
    if (method == QLatin1String("list"))
        return listed(folder, path);
    if (method == QLatin1String("read"))
        return readFile(folder, path);
    if (method == QLatin1String("write")) {
        const QString name = RootedFolder::pieces(path).constLast();
        // Absent data creates an empty file. The temporary name is derived from the last piece
        // alone, not from the whole path.
        folder.write(path, data.value_or(QByteArray()), RootedFolder::temporaryName(name));
    } else if (method == QLatin1String("mkdir")) {
        folder.makeFolders(path);
    } else if (method == QLatin1String("delete")) {
        folder.remove(path, true);
    }
    // Write, mkdir and delete have no result of their own, and an unknown method name ends here as
    // well.
    return {};
}

} // namespace quorvale::host
