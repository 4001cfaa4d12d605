#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace quorvale {

// Full screen of the main window, asked of the host through the channel "quorvale/window".
class WindowMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
public:
    using QObject::QObject;
    bool fullScreen() const { return _fullScreen; }
    virtual QCoro::Task<void> toggleFullScreen() = 0;

signals:
    void fullScreenChanged();

protected:
    void setFullScreen(bool fullScreen);

private:
    bool _fullScreen = false;
};

class ChannelWindowMode : public WindowMode {
    Q_OBJECT
    QML_ELEMENT
public:
    using WindowMode::WindowMode;

    // Asks for the opposite state and keeps the host's answer; an empty answer flips the own state,
    // a host without the channel leaves everything as it is.
    QCoro::Task<void> toggleFullScreen() override;
    Q_INVOKABLE void toggle();
};

} // namespace quorvale
