#pragma once

#include <QObject>

namespace quorvale {

// Counts the returns of the application to the foreground, so that what was read of the music
// library is read afresh after the user may have changed it elsewhere.
class MusicLibraryRefresh : public QObject {
    Q_OBJECT
public:
    explicit MusicLibraryRefresh(QObject *parent = nullptr);

    int value() const { return _value; }

    // Fed by the application's state changes; the first activation at start is no return.
    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void changed(int value);

private:
    int _value = 0;
    bool _beenActive = false;
};

} // namespace quorvale
