#include "app/components/user_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace quorvale {

UserInputQml::UserInputQml(QObject *parent)
    : QObject(parent)
{
    if (auto *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool UserInputQml::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // A window hands each event on to its items; counting it at the window counts it once.
        if (watched->isWindowType())
            ++m_serial;
        break;
    default:
        break;
    }
    return false;
}

} // namespace quorvale
