/*
 * Starts a listening view once QML has completed it and an application is bound, in whichever
 * order these come, and stops the player when the view is destroyed. bind and componentComplete
 * both lead to tryBegin, which takes the player before it calls the subclass's begin, so begin can
 * already use player().
 */
#include "features/listen/listen_view_model.h"

#include "app/providers/listen_providers.h"
#include "app/providers/providers.h"
#include "services/listen/listen_player.h"

#include <QTimer>

namespace quorvale {

ListenViewModel::ListenViewModel(QObject *parent) : AppBoundModel(parent) {}

ListenViewModel::~ListenViewModel()
{
    if (!_player)
        return;
    // After the current event, like a microtask: the view is gone by then, the player lives on.
    QTimer::singleShot(0, _player.get(), [player = _player] { player->stop(); });
}

void ListenViewModel::bind()
{
    tryBegin();
    emit changed();
}

void ListenViewModel::componentComplete()
{
    _complete = true;
    tryBegin();
}

void ListenViewModel::tryBegin()
{
    Providers *current = providers();
    // _begun stays set, so a later binding to another application keeps the player taken first.
    if (_begun || !_complete || !current)
        return;
    _begun = true;
    _player = current->read(listenPlayerProvider);
    connect(_player.get(), &ListenPlayer::stateChanged, this, &ListenViewModel::playerChanged);
    begin();
    emit playerChanged();
}

QString ListenViewModel::playerError() const
{
    return _player ? _player->state().error.value_or(QString()) : QString();
}

bool ListenViewModel::playingInMusicApp() const
{
    return _player && _player->state().inMusicApp && _player->state().playing;
}

} // namespace quorvale
