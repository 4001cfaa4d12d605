#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// What a copy drag carries: the copy whose thumbnail is dragged, the compartment it came from
// (none for copies without a location) and the selection it takes along. Every drop acts on
// `copies`, in that order.
class DraggedCopy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mainCopyId MEMBER _mainCopyId NOTIFY changed)
    Q_PROPERTY(QString mainTitle MEMBER _mainTitle NOTIFY changed)
    // Empty for copies without a location.
    Q_PROPERTY(QString sourceCompartmentId MEMBER _source NOTIFY changed)
    Q_PROPERTY(QStringList selection MEMBER _selection NOTIFY changed)
    Q_PROPERTY(QStringList copies READ copies NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool fromCompartment READ fromCompartment NOTIFY changed)

public:
    using QObject::QObject;

    QString mainCopyId() const { return _mainCopyId; }
    QString mainTitle() const { return _mainTitle; }
    std::optional<QString> source() const { return _source.isEmpty() ? std::nullopt : std::optional(_source); }
    // The selection when there is one, else the dragged copy alone.
    QStringList copies() const { return _selection.isEmpty() ? QStringList{_mainCopyId} : _selection; }
    int count() const { return int(copies().size()); }
    bool fromCompartment() const { return !_source.isEmpty(); }

    void set(const QString &mainCopyId, const QString &mainTitle, const std::optional<QString> &source,
             const QStringList &selection = {});

signals:
    void changed();

private:
    QString _mainCopyId;
    QString _mainTitle;
    QString _source;
    QStringList _selection;
};

} // namespace quorvale
