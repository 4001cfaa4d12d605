#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Where the corner editor starts on a shot: the eight corner fractions, the raw picture and its
// aspect. `rawPath` is empty when the shot has no raw picture to adjust.
struct CornerEditorStart {
    Q_GADGET
    QML_VALUE_TYPE(cornerEditorStart)
    Q_PROPERTY(QList<double> corners MEMBER corners)
    Q_PROPERTY(QString rawPath MEMBER rawPath)
    Q_PROPERTY(double aspect MEMBER aspect)

public:
    QList<double> corners;
    QString rawPath;
    double aspect = 1.0;
};

} // namespace quorvale
