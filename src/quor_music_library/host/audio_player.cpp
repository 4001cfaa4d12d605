#include "quor_music_library/host/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace quorvale::host {

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent) {}

void AudioPlayer::ensurePlayer()
{
    if (_player)
        return;
    _player = new QMediaPlayer(this);
    // The default output follows the desktop's sound server; without a sound card GStreamer's
    // automatic sink falls back to discarding the samples at their pace, so an item still ends.
    _output = new QAudioOutput(this);
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            finish();
    });
    connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            finish();
    });
}

void AudioPlayer::play(const QUrl &url)
{
    stop();
    ensurePlayer();
    _current = true;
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
    _current = false;
    if (!_player)
        return;
    _player->stop();
    _player->setSource(QUrl());
}

void AudioPlayer::finish()
{
    if (!_current)
        return;
    _current = false;
    emit ended();
}

} // namespace quorvale::host
