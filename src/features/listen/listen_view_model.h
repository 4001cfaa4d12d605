#pragma once

#include "app/startup/app_bound_model.h"

#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class ListenPlayer;

// What the listening views share: the running application's providers, the application's one
// player (taken once, when the view starts), the player's error and external-player lines, and a
// stop of the player when the view goes away, so nothing plays on behind a closed view.
class ListenViewModel : public quorvale::AppBoundModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QString playerError READ playerError NOTIFY playerChanged)
    Q_PROPERTY(bool playingInMusicApp READ playingInMusicApp NOTIFY playerChanged)

public:
    explicit ListenViewModel(QObject *parent = nullptr);
    ~ListenViewModel() override;

    QString playerError() const;
    bool playingInMusicApp() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void playerChanged();

protected:
    // Once, when the view is complete and the application runs.
    virtual void begin() = 0;
    bool begun() const { return _begun; }
    const std::shared_ptr<ListenPlayer> &player() const { return _player; }

private:
    void bind() final;
    void tryBegin();

    std::shared_ptr<ListenPlayer> _player;
    bool _complete = false;
    bool _begun = false;
};

} // namespace quorvale
