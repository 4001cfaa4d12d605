#pragma once

#include <QObject>

namespace quorvale {

// Return and Enter press the focused button the way Space does, in every window of the process:
// Qt Quick's buttons, list rows, switches and menu items answer only to Space, while keyboard
// users expect either key to activate the control they tabbed to. Text fields and other controls
// keep Return for themselves.
class KeyboardActivation : public QObject {
    Q_OBJECT
public:
    // Watches the application's windows from now on; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace quorvale
