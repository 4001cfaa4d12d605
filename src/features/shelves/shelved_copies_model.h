#pragma once

#include "app/providers/shelf_providers.h"
#include "data/repositories/shelved_copy.h"
#include "features/shelves/shelf_screen_base.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

// The copies of one compartment, or the copies without a location, as a grid shows them: the
// ones matching the search (`visible` rows, each knowing its place in the whole list), the whole
// list's insertion rules, and for the copies without a location a selection that survives searches.
//
// QML: ShelvedCopiesModel { app: App; compartmentId: id } (or `unplaced: true`).
class ShelvedCopiesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString compartmentId READ compartmentId WRITE setCompartmentId NOTIFY sourceChanged)
    Q_PROPERTY(bool unplaced READ unplaced WRITE setUnplaced NOTIFY sourceChanged)
    // Applied only while set; a collapsed compartment shows every copy.
    Q_PROPERTY(bool filtering READ filtering WRITE setFiltering NOTIFY queryChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // At most this many rows are offered (a collapsed compartment shows one row); -1: all.
    Q_PROPERTY(int rowLimit READ rowLimit WRITE setRowLimit NOTIFY rowLimitChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY contentsChanged)
    Q_PROPERTY(int total READ total NOTIFY contentsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY contentsChanged)
    Q_PROPERTY(QString lastCopyId READ lastCopyId NOTIFY contentsChanged)
    // Bumps with every change of the rows, for bindings that read them by index.
    Q_PROPERTY(int revision READ revision NOTIFY contentsChanged)
    Q_PROPERTY(bool selecting READ selecting WRITE setSelecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allVisibleSelected READ allVisibleSelected NOTIFY selectionChanged)

public:
    enum Role { CopyIdRole = Qt::UserRole + 1, EditionIdRole, TitleRole, ArtistRole, PositionRole, CoverHashRole,
                YearRole, FullIndexRole, SelectedRole };

    explicit ShelvedCopiesModel(QObject *parent = nullptr);
    ~ShelvedCopiesModel() override;

    AppStartup *app() const;
    void setApp(AppStartup *app);
    void setProviders(Providers *providers);
    QString compartmentId() const { return _compartmentId; }
    void setCompartmentId(const QString &id);
    bool unplaced() const { return _unplaced; }
    void setUnplaced(bool unplaced);
    bool filtering() const { return _filtering; }
    void setFiltering(bool filtering);
    QString query() const { return _query; }
    // Trimmed before use.
    void setQuery(const QString &text);

    int rowLimit() const { return _rowLimit; }
    void setRowLimit(int limit);

    bool loaded() const { return _loaded; }
    int total() const { return int(_all.size()); }
    int visibleCount() const { return int(_visible.size()); }
    QString lastCopyId() const;
    int revision() const { return _revision; }
    const QList<ShelvedCopy> &all() const { return _all; }

    bool selecting() const { return _selecting; }
    void setSelecting(bool on);
    int selectedCount() const { return int(_selected.size()); }
    bool allVisibleSelected() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One visible row as a map of the role names, for grids that build only what is on screen.
    Q_INVOKABLE QVariantMap get(int row) const;
    // Insertion targets: in front of the copy at `fullIndex` of the whole list, or at the end.
    Q_INVOKABLE bool acceptsBefore(int fullIndex, const QString &mainCopyId) const;
    Q_INVOKABLE bool acceptsAtEnd(const QString &mainCopyId) const;
    // Grid columns for the width: a compartment's thumbnails, or the tiles of the copies without a location.
    Q_INVOKABLE int columnsFor(double width) const;
    // The visible row of a copy, or -1.
    Q_INVOKABLE int rowOf(const QString &copyId) const;

    Q_INVOKABLE void toggleSelected(const QString &copyId);
    Q_INVOKABLE void selectVisible();
    Q_INVOKABLE void deselectVisible();
    // Selection mode off, selection emptied.
    Q_INVOKABLE void endSelection();
    // The selected copies in the order of the whole list (hidden ones included).
    Q_INVOKABLE QStringList selectedIds() const;
    Q_INVOKABLE bool isSelected(const QString &copyId) const;
    // The selection a drag of this copy carries: the whole selection when the copy is in it, else none.
    Q_INVOKABLE QStringList dragSelectionFor(const QString &copyId) const;

    // Replaces the whole list (the stream's new value).
    void setCopies(const QList<ShelvedCopy> &copies);

signals:
    void appChanged();
    void sourceChanged();
    void rowLimitChanged();
    void queryChanged();
    void contentsChanged();
    void selectionChanged();

private:
    class Binding;

    void watch();
    void replace(const QList<ShelvedCopy> &copies, bool loaded);
    void refilter();
    // The rows again for the current search, and everything that follows them told.
    void searchChanged();
    void emitSelection();

    std::unique_ptr<Binding> _binding;
    QString _compartmentId;
    bool _unplaced = false;
    bool _filtering = false;
    QString _query;
    bool _loaded = false;
    QList<ShelvedCopy> _all;
    QList<int> _visible; // indices into _all
    int _revision = 0;
    int _rowLimit = -1;
    bool _selecting = false;
    QSet<QString> _selected;
    std::shared_ptr<CompartmentContentsStream> _stream;
    QMetaObject::Connection _streamConnection;
};

} // namespace quorvale
