#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// `UserInput.serial()`: a count that moves with every key press, mouse button press, wheel turn and
// touch the application's windows receive. Comparing it with a value read earlier tells whether the
// user has done anything since, e.g. whether a focus change followed the user's own action or came
// from a page setting its first focus while it opened.
class UserInputQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UserInput)
    QML_SINGLETON

public:
    explicit UserInputQml(QObject *parent = nullptr);

    // A function, not a property: a value read in a binding stays the one read then.
    Q_INVOKABLE double serial() const { return static_cast<double>(m_serial); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint64 m_serial = 0;
};

} // namespace quorvale
