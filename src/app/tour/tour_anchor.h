#pragma once

#include <QQuickItem>
#include <optional>

namespace quorvale {

// Marks the control it fills as a target of the guided tour under a name. One process-wide registry
// maps each name to the anchor mounted last, so the tour finds controls without knowing screens.
class TourAnchor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit TourAnchor(QQuickItem *parent = nullptr);
    ~TourAnchor() override;

    QString name() const { return _name; }
    void setName(const QString &name);

    // The shown rectangle in window coordinates of the anchor registered under the name; none when
    // nothing is registered or the anchor is hidden or has no size yet.
    static std::optional<QRectF> rectOf(const QString &name);
    Q_INVOKABLE static QVariant rectFor(const QString &name);

signals:
    void nameChanged();

protected:
    void componentComplete() override;

private:
    void registerSelf();
    void unregisterSelf();

    QString _name;
    bool _mounted = false;
};

} // namespace quorvale
