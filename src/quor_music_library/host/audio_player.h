#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

namespace quorvale::host {

// Plays one item at a time. `ended` comes once per item: when it plays to its end, and also when
// it cannot be loaded or played, so whoever waits for the end of an item is never left waiting.
// A replaced or stopped item ends silently.
//
// Every item gets a player of its own, dropped when the item is: a GStreamer player asked to
// stop or change its source after a failure blocks the thread for a second, and a dropped player
// can report nothing about an item that is no longer current.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(QObject *parent = nullptr);

    // Whether anything was ever played.
    bool everPlayed() const { return _everPlayed; }

    void play(const QUrl &url);
    // Keeps the item: its end is still reported.
    void pause();
    void stop();

signals:
    void ended();

private:
    void finish();

    QMediaPlayer *_player = nullptr;
    QAudioOutput *_output = nullptr;
    bool _everPlayed = false;
};

} // namespace quorvale::host
