#include "quor_music_library/host/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace quorvale::host {

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent) {}

void AudioPlayer::play(const QUrl &url)
{
    stop();
    _everPlayed = true;
    _player = new QMediaPlayer(this);
    // The default output follows the desktop's sound server; without a sound card GStreamer's
    // automatic sink falls back to discarding the samples at their pace, so an item still ends.
    _output = new QAudioOutput(_player);
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            finish();
    });
    connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            finish();
    });
    _player->setSource(url);
    _player->play();
}

void AudioPlayer::pause()
{
    if (_player)
        _player->pause();
}

void AudioPlayer::stop()
{
    if (!_player)
        return;
    // Silenced at once, and taken apart once the current signal, which may be this player's, is over.
    _player->disconnect(this);
    _output->setMuted(true);
    _player->deleteLater();
    _player = nullptr;
    _output = nullptr;
}

void AudioPlayer::finish()
{
    if (!_player)
        return;
    stop();
    emit ended();
}

} // namespace quorvale::host
