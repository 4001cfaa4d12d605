#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

namespace quorvale::host {

// One player for one item at a time, made on first use and kept. `ended` comes once per item: when
// it plays to its end, and also when it cannot be loaded or played, so whoever waits for the end
// of an item is never left waiting. A replaced or stopped item ends silently.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(QObject *parent = nullptr);

    // Whether anything was ever played.
    bool exists() const { return _player != nullptr; }

    void play(const QUrl &url);
    // Keeps the item: a later play starts afresh, and its end is still reported.
    void pause();
    void stop();

signals:
    void ended();

private:
    void ensurePlayer();
    void finish();

    QMediaPlayer *_player = nullptr;
    QAudioOutput *_output = nullptr;
    bool _current = false;
};

} // namespace quorvale::host
