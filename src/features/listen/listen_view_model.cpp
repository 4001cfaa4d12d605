#include "features/listen/listen_view_model.h"

#include "app/providers/providers.h"
#include "app/startup/app_startup.h"
#include "services/listen/listen_player.h"
#include "services/listen/listen_providers.h"

#include <QTimer>

namespace quorvale {

ListenViewModel::ListenViewModel(QObject *parent) : QObject(parent) {}

ListenViewModel::~ListenViewModel()
{
    if (!_player)
        return;
    // After the current event, like a microtask: the view is gone by then, the player lives on.
    QTimer::singleShot(0, _player.get(), [player = _player] { player->stop(); });
}

void ListenViewModel::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    _app = app;
    emit appChanged();
    tryBegin();
}

void ListenViewModel::componentComplete()
{
    _complete = true;
    tryBegin();
}

void ListenViewModel::tryBegin()
{
    if (_begun || !_complete || !_app || !_app->providers())
        return;
    _begun = true;
    _providers = _app->providers();
    _player = _providers->read(listenPlayerProvider);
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
