#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The generated stand-in of a missing cover: a diagonal gradient whose hue comes from the seed
// text, under a stylised record.
class CoverPlaceholderItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverPlaceholderPainter)
    Q_PROPERTY(QString seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

public:
    struct Colors {
        QColor topLeft;
        QColor bottomRight;
        QColor record;
    };
    // The same seed gives the same hue on every run and every machine.
    [[nodiscard]] static int hueOf(const QString &seed);
    [[nodiscard]] static Colors colorsFor(const QString &seed, bool dark);

    explicit CoverPlaceholderItem(QQuickItem *parent = nullptr);

    QString seed() const { return m_seed; }
    void setSeed(const QString &seed);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);
    double radius() const { return m_radius; }
    void setRadius(double radius);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_seed;
    bool m_dark = false;
    double m_radius = 0;
};

} // namespace quorvale
