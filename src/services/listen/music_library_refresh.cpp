/*
 * Turns activations of the application into a rising count, leaving out the one that belongs to
 * the start.
 */
#include "services/listen/music_library_refresh.h"

#include <QGuiApplication>

namespace quorvale {

MusicLibraryRefresh::MusicLibraryRefresh(QObject *parent) : QObject(parent)
{
    if (qGuiApp) {
        // When the application is already active, its first activation has passed, so the next one
        // counts as a return.
        _beenActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &MusicLibraryRefresh::applicationStateChanged);
    }
}

void MusicLibraryRefresh::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    if (!_beenActive) {
        _beenActive = true;
        return;
    }
    emit changed(++_value);
}

} // namespace quorvale
