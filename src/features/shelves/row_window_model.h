#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A stretch of another list's rows, so a grid standing in a page that scrolls as a whole makes
// delegates only for the rows near the visible part. Each row carries the source's roles and
// `cell`, its row in the source, which stays the same while the stretch moves: a delegate can
// place itself by it. Moving the stretch inserts and removes rows at its ends, so delegates that
// stay in it are kept. While `holding` is set the stretch only grows (a dragged delegate must
// outlive scrolling); released, it takes the last asked-for stretch.
//
// QML: RowWindowModel { source: copies; from: first; to: last + 1; holding: dragging }
class RowWindowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    // The asked-for source rows, `to` excluded; clamped to the source's rows.
    Q_PROPERTY(int from READ from WRITE setFrom NOTIFY rangeChanged)
    Q_PROPERTY(int to READ to WRITE setTo NOTIFY rangeChanged)
    Q_PROPERTY(bool holding READ holding WRITE setHolding NOTIFY holdingChanged)
    // The source rows offered now.
    Q_PROPERTY(int first READ first NOTIFY windowChanged)
    Q_PROPERTY(int count READ count NOTIFY windowChanged)

public:
    explicit RowWindowModel(QObject *parent = nullptr);

    QAbstractItemModel *source() const { return _source; }
    void setSource(QAbstractItemModel *source);
    int from() const { return _from; }
    void setFrom(int row);
    int to() const { return _to; }
    void setTo(int row);
    bool holding() const { return _holding; }
    void setHolding(bool holding);
    int first() const { return _first; }
    int count() const { return _end - _first; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void rangeChanged();
    void holdingChanged();
    void windowChanged();

private:
    // The asked-for stretch, clamped and (while holding) joined with the one shown.
    std::pair<int, int> wanted() const;
    // Moves the stretch to what is asked for, telling views only of the rows that come and go.
    void follow();
    // The source changed as a whole: the stretch is made again.
    void restart();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<QAbstractItemModel> _source;
    QList<QMetaObject::Connection> _connections;
    int _from = 0;
    int _to = 0;
    bool _holding = false;
    int _first = 0;
    int _end = 0;
    int _cellRole = Qt::UserRole;
};

} // namespace quorvale
