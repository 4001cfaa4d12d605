#pragma once

#include "app/components/record_list_model.h"
#include "app/providers/async_value.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/search/collection_search.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The search page: the query field's text debounced into the search, the media filter, and the
// editions found, in the collection's artist order. Query and filter live in CollectionSearch.
// QML: SearchScreenModel { app: App }; the field starts with `initialText`.
class SearchScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialText READ initialText NOTIFY appChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString media READ media NOTIFY queryChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY queryChanged)
    Q_PROPERTY(QString resultState READ resultState NOTIFY resultsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultsChanged)
    // The editions found: editionId (the id) and tile (what a list tile shows).
    Q_PROPERTY(quorvale::RecordListModel *results READ results CONSTANT)

public:
    static constexpr int debounceMs = 150;

    explicit SearchScreenModel(QObject *parent = nullptr);

    QString initialText() const { return _initialText; }
    QString query() const { return _query; }
    QString media() const;
    bool showsClear() const { return _showsClear; }
    // "prompt", "loading", "error", "nothing" (no edition found), "filtered" (found, but none of
    // the medium) or "list".
    QString resultState() const;
    QString errorText() const { return _error; }
    RecordListModel *results() const { return _results; }

    // Every change of the field's text; it is searched 150 ms after the last.
    Q_INVOKABLE void edit(const QString &text);
    // The field's action key: searched at once.
    Q_INVOKABLE void submit(const QString &text);
    Q_INVOKABLE void clear();
    // "" for all media, "vinyl" or "cd".
    Q_INVOKABLE void chooseMedia(const QString &name);

    // For tests.
    const CollectionSearch *search() const { return _search.get(); }
    bool isSettled() const;

signals:
    void queryChanged();
    void resultsChanged();

private:
    void bind() override;
    void apply(const QString &text);
    void refresh();
    void followItems();
    void refreshResults();

    std::shared_ptr<CollectionSearch> _search;
    RecordListModel *_results;
    QString _initialText;
    QString _query;
    QString _pending;
    bool _showsClear = false;
    QTimer _debounce;
    ProviderWatch<AsyncValue<QStringList>> _hits;
    ProviderWatch<CollectionItemsStream> _items;
    QMetaObject::Connection _hitsConnection;
    QMetaObject::Connection _itemsConnection;
    std::optional<QList<CollectionItem>> _found;
    // The list `_found` was taken from, and at which emission.
    const CollectionItemsStream *_foundFrom = nullptr;
    int _foundEmission = 0;
    QString _error;
};

} // namespace quorvale
