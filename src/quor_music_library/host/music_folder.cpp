/*
 * Scans the music folder, reads each file's tags with TagLib and answers queries for albums and
 * their songs from the result. Queries go through `songs`, which opens the folder on first need
 * and calls `read` when asked or when nothing was read yet. `read` keeps a state per path, so a
 * repeated scan opens only new or changed files. Albums are not stored: they are grouped from the
 * song list by `albumId`. Only the two atomic flags and the stored grant serve `accessState`,
 * while the other members belong to the worker.
 */
#include "quor_music_library/host/music_folder.h"

#include "channel/host_settings.h"
#include "quor_music_library/host/music_library_log.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <sys/stat.h>

#include <algorithm>

namespace quorvale::host {

Q_LOGGING_CATEGORY(musicLibraryLog, "quorvale.music-library")

namespace {

// FNV-1a over the UTF-8 bytes: the same text gives the same id on every run and machine.
quint64 stableId(const QString &text)
{
    // The hash starts at the FNV offset basis, which is also the id of an empty text. The
    // multiplication below wraps modulo 2^64 by design.
    quint64 hash = 14695981039346656037ull;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

QString fromTag(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

// "2/3" and "2" both give 2.
int leadingNumber(const TagLib::PropertyMap &properties, const char *key)
{
    const auto found = properties.find(key);
    // A key can exist with an empty list of values, and `front` on that would be undefined.
    if (found == properties.end() || found->second.isEmpty())
        return 0;
    const QString text = fromTag(found->second.front()).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    // Text without a leading digit, such as "A1", gives an empty prefix and so 0, the same as a
    // missing tag.
    return text.left(digits).toInt();
}

const QString kAuthorized = QStringLiteral("authorized");

QSettings hostSettings()
{
    return QSettings(kHostSettingsOrganization, kHostSettingsApplication);
}

} // namespace

std::optional<Song> readSong(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Audio properties are requested here because the check below needs sample rate, channels and
    // length.
    const TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Average);
    if (file.isNull() || !file.file()->isValid())
        return std::nullopt;
    const TagLib::AudioProperties *audio = file.audioProperties();
    // TagLib accepts a file whose header only looks right; one without samples is no song.
    if (!audio || audio->sampleRate() <= 0 || audio->channels() <= 0 || audio->lengthInMilliseconds() <= 0)
        return std::nullopt;
    const TagLib::Tag *tag = file.tag();
    const TagLib::PropertyMap properties = file.file()->properties();

    Song song;
    song.path = path;
    // The id depends on the path text alone: retagging a file keeps its id, moving it gives a new
    // one.
    song.id = stableId(path);
    song.durationMs = audio->lengthInMilliseconds();
    QString artist;
    if (tag) {
        song.title = fromTag(tag->title());
        song.album = fromTag(tag->album());
        artist = fromTag(tag->artist());
        song.year = int(tag->year());
        song.number = int(tag->track());
    }
    // Only the last suffix is cut: "01.Intro.flac" becomes "01.Intro".
    if (song.title.isEmpty())
        song.title = QFileInfo(path).completeBaseName();
    // An album artist tag that is present but empty stays empty: a frame without text reads as a
    // key without values.
    const auto albumArtist = properties.find("ALBUMARTIST");
    if (albumArtist == properties.end())
        song.albumArtist = artist;
    else if (!albumArtist->second.isEmpty())
        song.albumArtist = fromTag(albumArtist->second.front());
    song.disc = leadingNumber(properties, "DISCNUMBER");
    // The separator keeps the two parts apart: without it "AB" with "C" and "A" with "BC" would be
    // one album. Songs with neither artist nor album share one id, whatever folder they are in.
    song.albumId = stableId(song.albumArtist + QChar(0x1f) + song.album);
    return song;
}

QString MusicFolderLibrary::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

MusicFolderLibrary::MusicFolderLibrary(FolderLocator folder) : _locate(std::move(folder)) {}

QString MusicFolderLibrary::accessState() const
{
    // Success in this run outweighs a failed attempt, and a failed attempt outweighs the grant
    // stored by an earlier run.
    if (_opened)
        return kAuthorized;
    if (_openFailed)
        return QStringLiteral("denied");
    // Granted in an earlier run; the folder is opened again on first need.
    if (hostSettings().value(kGrantedKey).toBool())
        return kAuthorized;
    return QStringLiteral("notDetermined");
}

bool MusicFolderLibrary::open()
{
    // After a success the folder is not checked again. After a failure `_folder` stays empty, so
    // the next call tries once more.
    if (_folder)
        return true;
    const QString path = _locate();
    const QFileInfo info(path);
    // A directory needs the execute right as well: without it the names could be listed but the
    // files not reached.
    const bool readable = !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
    // Failure is stored too, so an earlier grant does not survive a folder that can no longer be
    // read.
    hostSettings().setValue(kGrantedKey, readable);
    if (readable) {
        // The canonical path makes the paths found below it canonical too, unless an entry is
        // itself a link. Song ids rely on that.
        _folder = info.canonicalFilePath();
        _openFailed = false;
        _opened = true;
    } else {
        _openFailed = true;
    }
    return readable;
}

void MusicFolderLibrary::read()
{
    QElapsedTimer timer;
    timer.start();
    // States move from the old map to this one as their files are met. What is left in the old map
    // belongs to vanished files and goes when `_files` is replaced.
    QHash<QString, FileState> files;
    files.reserve(_files.size());
    QList<Song> songs;
    QSet<quint64> seen;
    // Folders reached through links are not entered: a link back up would never end.
    QDirIterator entries(*_folder, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020. Two changes
        // within one second still differ.
        const qint64 modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        // A path not seen before yields a default state with size -1, which no real file matches,
        // so it is read.
        FileState state = _files.take(path);
        if (state.size != qint64(status.st_size) || state.modifiedNs != modifiedNs) {
            const QFileInfo info = entries.fileInfo();
            // A file that is no song is remembered with an empty `song` and not opened again until
            // it changes. A link is read under its target's path, so both get the same id.
            state = {qint64(status.st_size), modifiedNs,
                     readSong(info.isSymLink() ? info.canonicalFilePath() : path)};
        }
        // Two links to one file are one song.
        if (state.song && !seen.contains(state.song->id)) {
            seen.insert(state.song->id);
            songs.append(*state.song);
        }
        files.insert(path, std::move(state));
    }
    // Directory order is arbitrary. Path order fixes which song represents an album and in what
    // order albums are listed.
    std::sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) { return a.path < b.path; });
    _files = std::move(files);
    _songs = std::move(songs);
    qCInfo(musicLibraryLog, "Mediathek gelesen: %lld Titel in %lld ms", qint64(_songs->size()), timer.elapsed());
}

const QList<Song> &MusicFolderLibrary::songs(bool reload)
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    // The other reference holds only until the next `read` replaces the list.
    static const QList<Song> none;
    if (!open())
        return none;
    if (reload || !_songs)
        read();
    return *_songs;
}

QVariantList MusicFolderLibrary::albums()
{
    // Each listing scans the folder again, so added and removed files show up.
    const QList<Song> &all = songs(true);
    struct Group {
        qsizetype first;
        qint64 count;
    };
    QHash<quint64, Group> groups;
    // QHash has no dependable order, so ids are noted as they first appear. Songs of albums X, Y,
    // X give the order X, Y with counts 2 and 1 and first indexes 0 and 1.
    QList<quint64> order;
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto group = groups.find(all[i].albumId);
        if (group == groups.end()) {
            groups.insert(all[i].albumId, {i, 1});
            order.append(all[i].albumId);
        } else {
            ++group->count;
        }
    }
    QVariantList maps;
    maps.reserve(order.size());
    for (const quint64 id : order) {
        const Group &group = groups[id];
        const Song &first = all[group.first];
        maps.append(QVariantMap{{QStringLiteral("id"), first.albumIdText()},
                                {QStringLiteral("title"), first.album},
                                {QStringLiteral("artist"), first.albumArtist},
                                {QStringLiteral("year"), qint64(first.year)},
                                {QStringLiteral("trackCount"), group.count}});
    }
    return maps;
}

QList<Song> MusicFolderLibrary::albumSongs(const QString &albumId)
{
    bool isNumber = false;
    const quint64 id = albumId.toULongLong(&isNumber);
    // Ids are compared as texts: "007" names no album.
    if (!isNumber || QString::number(id) != albumId)
        return {};
    const auto select = [id](const QList<Song> &all) {
        QList<Song> found;
        for (const Song &song : all)
            if (song.albumId == id)
                found.append(song);
        return found;
    };
    QList<Song> found = select(songs(false));
    // An album added since the last read.
    if (found.isEmpty())
        found = select(songs(true));
    // Pairs compare as numbers, so disc 1 track 2 precedes disc 1 track 10, and both precede disc
    // 2 track 1. Songs without a disc number count as disc 0 and lead. Equal pairs keep their path
    // order.
    std::stable_sort(found.begin(), found.end(), [](const Song &a, const Song &b) {
        return std::pair(a.disc, a.number) < std::pair(b.disc, b.number);
    });
    return found;
}

QVariantList MusicFolderLibrary::tracks(const QString &albumId)
{
    QVariantList maps;
    for (const Song &song : albumSongs(albumId))
        maps.append(QVariantMap{{QStringLiteral("id"), song.trackId()},
                                {QStringLiteral("title"), song.title},
                                {QStringLiteral("number"), qint64(song.number)},
                                {QStringLiteral("disc"), qint64(song.disc)},
                                {QStringLiteral("durationMs"), song.durationMs},
                                {QStringLiteral("playable"), true}});
    return maps;
}

} // namespace quorvale::host
