#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

namespace quorvale::test {

// One entry of a hand-made archive.
struct ArchiveEntry {
    QString name;
    QByteArray bytes;
    bool compressed = true;
};

// Writes an archive with exactly these entries, in order.
inline void writeArchive(const QString &path, const QList<ArchiveEntry> &entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const ArchiveEntry &entry : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0,
                              entry.compressed ? Z_DEFLATED : 0, entry.compressed ? Z_DEFAULT_COMPRESSION : 0));
        file.write(entry.bytes);
        file.close();
    }
    zip.close();
}

// An archive's entries as they are stored: name, method, modification time, mode and bytes.
struct StoredEntry {
    QString name;
    int method = 0;
    QDateTime time;
    QFile::Permissions mode;
    QByteArray bytes;
};

inline QList<StoredEntry> readArchive(const QString &path)
{
    QList<StoredEntry> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        entries.append({info.name, info.method, info.dateTime, info.getPermissions(), file.readAll()});
        file.close();
    }
    return entries;
}

// The entries of a valid archive with one of them replaced (or left out when `bytes` is null).
inline QList<ArchiveEntry> replaced(const QList<StoredEntry> &original, const QString &name, const QByteArray &bytes)
{
    QList<ArchiveEntry> entries;
    for (const StoredEntry &entry : original) {
        if (entry.name != name)
            entries.append({entry.name, entry.bytes, entry.method != 0});
        else if (!bytes.isNull())
            entries.append({entry.name, bytes, entry.method != 0});
    }
    return entries;
}

} // namespace quorvale::test
