/*
 * Puts small tagged WAV songs on disk. The audio is written and closed first, then TagLib reopens
 * the same path and adds the tags, so the tag step depends on a complete file. Both writers return
 * false on failure, and a file already at the path is overwritten.
 */
#pragma once

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <optional>

namespace quorvale::test {

// The tags a generated song carries; absent fields are left out of the file.
struct SongTags {
    QString title;
    QString album;
    QString artist;
    // An engaged but empty value is still handed to TagLib, unlike the plain texts, which are
    // skipped when empty.
    std::optional<QString> albumArtist;
    int year = 0;
    int track = 0;
    int disc = 0;
};

// A mono 16-bit PCM WAV file of `ms` milliseconds of a quiet saw tone.
inline bool writeWav(const QString &path, int ms)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    constexpr quint32 rate = 8000;
    // With the default 200 ms this gives 1600 samples, or 3200 bytes of audio.
    const quint32 samples = rate * quint32(ms) / 1000;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    file.write("RIFF");
    // The 36 counts the header bytes after this field: 8 for the two names, 4 + 16 for the format
    // block, 8 for the data header.
    out << quint32(36 + samples * 2);
    file.write("WAVEfmt ");
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    file.write("data");
    out << samples * 2;
    // The tone repeats every 40 samples, 200 times a second, and climbs from -2000 to 1900.
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i % 40) * 100 - 2000);
    return file.error() == QFile::NoError;
}

inline TagLib::String tagText(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// A WAV file with ID3 tags written by TagLib.
inline bool writeSong(const QString &path, const SongTags &tags, int ms = 200)
{
    if (!writeWav(path, ms))
        return false;
    TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
    TagLib::PropertyMap properties;
    const auto put = [&properties](const char *key, const QString &value) {
        if (!value.isEmpty())
            properties[key] = tagText(value);
    };
    put("TITLE", tags.title);
    put("ALBUM", tags.album);
    put("ARTIST", tags.artist);
    if (tags.albumArtist)
        properties["ALBUMARTIST"] = tagText(*tags.albumArtist);
    if (tags.year)
        put("DATE", QString::number(tags.year));
    if (tags.track)
        put("TRACKNUMBER", QString::number(tags.track));
    if (tags.disc)
        put("DISCNUMBER", QString::number(tags.disc));
    file.setProperties(properties);
    return file.save();
}

} // namespace quorvale::test
