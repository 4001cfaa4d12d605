#pragma once

#include "app/providers/async_value.h"
#include "app/providers/wishlist_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "domain/exchange_rates.h"
#include "features/wishlist/wishlist_texts.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The wishes as the wishlist lists them, in the stream's order.
class WishlistItems : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, ArtistRole, DetailsRole, MediaRole, PriorityRole, CoverRole };

    explicit WishlistItems(QObject *parent = nullptr);

    // `details` gives each wish's second line.
    void setWishes(const QList<WishlistRow> &wishes, const std::function<QString(const WishlistRow &)> &details);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        WishlistRow wish;
        QString details;

        bool operator==(const Entry &) const = default;
    };
    QList<Entry> _entries;
};

// The wishlist page: the live wishes with their maximum prices in the default currency, the wish
// dialog's values and writes, and the release a bought wish opens the form with.
// QML: WishlistModel { app: App }
class WishlistModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::WishlistItems *wishes READ wishes CONSTANT)
    // "loading", "error", "empty" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)

public:
    explicit WishlistModel(QObject *parent = nullptr);

    WishlistItems *wishes() { return &_items; }
    QString state() const;
    QString errorText() const;

    Q_INVOKABLE void remove(const QString &wishId);
    // The "/add" argument of a bought wish; null once the wish is gone.
    Q_INVOKABLE QVariant boughtArgs(const QString &wishId) const;

    // The dialog's opening values for a wish, or for a new one (empty id): artist, title, notes,
    // priceText, medium ("" for any), priority, currency and its symbol.
    Q_INVOKABLE QVariantMap dialogValues(const QString &wishId) const;
    // The title field's message for these values; empty when the dialog may save.
    Q_INVOKABLE QString titleError(const QVariantMap &values) const;
    // Adds the wish (empty id) or updates it; false, writing nothing, while the title is missing.
    Q_INVOKABLE bool saveWish(const QString &wishId, const QVariantMap &values);

signals:
    void listChanged();
    void message(const QString &text, bool error);

protected:
    void bind() override;

private:
    void follow();
    void refresh();
    const QList<WishlistRow> *rows() const;
    std::optional<WishlistRow> wishById(const QString &wishId) const;
    QString defaultCurrency() const;
    QCoro::Task<void> write(std::function<QCoro::Task<void>(Providers &)> work);

    WishlistItems _items;
    ProviderWatch<WishlistStream> _stream;
    ProviderWatch<QString> _currency;
    QMetaObject::Connection _streamConnection;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
};

} // namespace quorvale
