#pragma once

#include <QObject>

namespace quorvale {

// Announces that the current catalogue changed, so that QML texts are read again.
class L10nNotifier : public QObject
{
    Q_OBJECT

public:
    static L10nNotifier *instance();

signals:
    void languageChanged();

private:
    L10nNotifier() = default;
};

}  // namespace quorvale
