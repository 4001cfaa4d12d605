/*
 * Shows the live wishlist to QML and writes the changes made there. bind attaches the model to the
 * providers, follow connects to the current stream, and refresh turns the stream's rows, the
 * default currency and the exchange rates into list entries. Writes go to the repository and leave
 * _items alone, so a change shows once the stream delivers it. They may still be running when the
 * calling method returns, which is why failures arrive through the message signal and not as a
 * return value.
 */
#include "features/album/wishlist_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/wishlist_repository.h"
#include "features/album/release_form_args.h"
#include "l10n/formats.h"

#include <QPointer>

namespace quorvale {

WishlistItems::WishlistItems(QObject *parent) : QAbstractListModel(parent) {}

void WishlistItems::setWishes(const QList<WishlistRow> &wishes, const std::function<QString(const WishlistRow &)> &details)
{
    QList<Entry> entries;
    entries.reserve(wishes.size());
    for (const WishlistRow &wish : wishes)
        entries.append({wish, details(wish)});
    // The details line is part of the comparison, so a new rate or locale still updates the list,
    // while identical data causes no reset, which would make views rebuild their rows.
    if (entries == _entries)
        return;
    beginResetModel();
    _entries = std::move(entries);
    endResetModel();
}

int WishlistItems::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant WishlistItems::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const Entry &entry = _entries.at(index.row());
    const WishlistRow &wish = entry.wish;
    switch (role) {
    case IdRole:
        return wish.id;
    case TitleRole:
        return wish.title;
    case ArtistRole:
        return wish.artist;
    case DetailsRole:
        return entry.details;
    case MediaRole:
        // The stored text goes through the enumeration, so QML gets the enumeration's own name; a
        // wish without a medium gives an empty string.
        return wish.mediaType ? enumName(parseEnum<MediaType>(*wish.mediaType)) : QString();
    case PriorityRole:
        return int(wish.priority);
    case CoverRole:
        return wish.coverHash.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> WishlistItems::roleNames() const
{
    // QML delegates bind to these names. A new role needs an entry here and a case in data.
    return {{IdRole, "wishId"},       {TitleRole, "title"},       {ArtistRole, "artist"}, {DetailsRole, "details"},
            {MediaRole, "media"},     {PriorityRole, "priority"}, {CoverRole, "coverHash"}};
}

WishlistModel::WishlistModel(QObject *parent) : AppBoundModel(parent)
{
    // Rebuilds the rows, whose details lines hold text formatted for the current locale.
    connect(this, &AppBoundModel::changed, this, &WishlistModel::refresh);
}

void WishlistModel::bind()
{
    // The old watches go first, so a model left without providers has no stream and reports
    // "loading".
    _stream.reset();
    _currency.reset();
    _rates.reset();
    if (Providers *p = providers()) {
        // A change here may mean another stream object, so it runs follow, which reconnects, and
        // not just refresh.
        _stream.set(p, wishlistProvider, this, [this] { follow(); });
        _currency.set(p, defaultCurrencyProvider, this, [this] { refresh(); });
        try {
            _rates = p->read(exchangeRatesProvider);
            connect(_rates.get(), &AsyncValueBase::settled, this, &WishlistModel::refresh);
        } catch (const std::exception &) {
            _rates.reset(); // prices then stay in their own currency
        }
    }
    // Runs without providers too, which empties the list.
    follow();
}

void WishlistModel::follow()
{
    // Without this, updates of the former stream, or a second connection to the same one, would
    // cause extra refreshes.
    disconnect(_streamConnection);
    if (const std::shared_ptr<WishlistStream> stream = _stream.isSet() ? _stream.value() : nullptr)
        _streamConnection = connect(stream.get(), &LiveStreamBase::updated, this, &WishlistModel::refresh);
    refresh();
}

// The pointer leads into the stream's own value: use it at once, and do not keep it across an
// update or an await.
const QList<WishlistRow> *WishlistModel::rows() const
{
    const std::shared_ptr<WishlistStream> stream = _stream.isSet() ? _stream.value() : nullptr;
    return stream && stream->value() ? &*stream->value() : nullptr;
}

QString WishlistModel::defaultCurrency() const
{
    const std::shared_ptr<QString> currency = _currency.isSet() ? _currency.value() : nullptr;
    return currency ? *currency : QStringLiteral("EUR");
}

void WishlistModel::refresh()
{
    const QString currency = defaultCurrency();
    // Null unless the rates were obtained, have a value, and that value is itself set; the three
    // tests follow that order.
    const ExchangeRates *rates = _rates && _rates->value() && *_rates->value() ? &**_rates->value() : nullptr;
    const QString locale = currentL10n().localeName();
    const QList<WishlistRow> *list = rows();
    // Capturing by reference works because setWishes calls the function before it returns and does
    // not keep it.
    _items.setWishes(list ? *list : QList<WishlistRow>{}, [&](const WishlistRow &wish) {
        const QString price = wish.maxPrice ? maxPriceShown(*wish.maxPrice, wish.currency, currency, rates, locale) : QString();
        return wishDetailsLine(wish, price);
    });
    emit listChanged();
}

QString WishlistModel::state() const
{
    const std::shared_ptr<WishlistStream> stream = _stream.isSet() ? _stream.value() : nullptr;
    if (!stream)
        return QStringLiteral("loading");
    // The error decides only while there is no list: once rows have arrived, a later error leaves
    // them on show.
    if (!stream->value())
        return stream->error() ? QStringLiteral("error") : QStringLiteral("loading");
    return stream->value()->isEmpty() ? QStringLiteral("empty") : QStringLiteral("ready");
}

QString WishlistModel::errorText() const
{
    const std::shared_ptr<WishlistStream> stream = _stream.isSet() ? _stream.value() : nullptr;
    if (!stream || !stream->error())
        return {};
    // Rethrowing is the way to reach the message inside an exception_ptr; an exception not derived
    // from std::exception gets the general text.
    try {
        std::rethrow_exception(stream->error());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return currentL10n().commonError();
    }
}

std::optional<WishlistRow> WishlistModel::wishById(const QString &wishId) const
{
    if (const QList<WishlistRow> *list = rows()) {
        for (const WishlistRow &wish : *list) {
            if (wish.id == wishId)
                return wish;
        }
    }
    return std::nullopt;
}

// work is taken by value and so lives in this coroutine's frame. The functions passed in are
// coroutines themselves and read their captures through that object after a suspension; a
// reference would dangle, since callers drop the task without waiting.
QCoro::Task<void> WishlistModel::write(std::function<QCoro::Task<void>(Providers &)> work)
{
    Providers *p = providers();
    if (!p)
        co_return;
    // The model can be destroyed while the write is awaited; a failure is then not reported.
    QPointer<WishlistModel> self(this);
    try {
        auto running = work(*p);
        co_await std::move(running);
    } catch (const std::exception &e) {
        if (self)
            emit message(QString::fromUtf8(e.what()), true);
    }
}

void WishlistModel::remove(const QString &wishId)
{
    write([wishId](Providers &p) -> QCoro::Task<void> {
        auto removing = p.read(wishlistRepositoryProvider)->remove(wishId);
        co_await std::move(removing);
    });
}

QVariant WishlistModel::boughtArgs(const QString &wishId) const
{
    const std::optional<WishlistRow> wish = wishById(wishId);
    if (!wish)
        return {};
    return QVariant::fromValue(ReleaseFormArgs{wishRelease(*wish), {}, wish->id});
}

QVariantMap WishlistModel::dialogValues(const QString &wishId) const
{
    const std::optional<WishlistRow> wish = wishId.isEmpty() ? std::nullopt : wishById(wishId);
    // An existing wish keeps its own currency, so a price of 20 in USD is not shown as 20 in EUR
    // when the default differs.
    const QString currency = wish && wish->currency ? *wish->currency : defaultCurrency();
    return {{QStringLiteral("artist"), wish ? wish->artist : QString()},
            {QStringLiteral("title"), wish ? wish->title : QString()},
            {QStringLiteral("notes"), wish ? wish->notes.value_or(QString()) : QString()},
            {QStringLiteral("priceText"), wish && wish->maxPrice ? priceInputText(wish->maxPrice) : QString()},
            {QStringLiteral("medium"), wish ? wish->mediaType.value_or(QString()) : QString()},
            {QStringLiteral("priority"), wish ? int(wish->priority) : 0},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("symbol"), currencySymbol(currency, currentL10n().localeName())}};
}

namespace {

// Reads the keys that dialogValues fills, so the names must match. A missing key gives an empty
// text or 0, and an empty medium becomes unset.
WishInput inputOf(const QVariantMap &values)
{
    const QString medium = values.value(QStringLiteral("medium")).toString();
    return {values.value(QStringLiteral("artist")).toString(),
            values.value(QStringLiteral("title")).toString(),
            medium.isEmpty() ? std::nullopt : std::optional(medium),
            values.value(QStringLiteral("priceText")).toString(),
            values.value(QStringLiteral("notes")).toString(),
            values.value(QStringLiteral("priority")).toLongLong(),
            values.value(QStringLiteral("currency")).toString()};
}

} // namespace

QString WishlistModel::titleError(const QVariantMap &values) const
{
    // saveWish refuses by the same check, so the message and the refusal agree.
    return wishTitleError(inputOf(values));
}

bool WishlistModel::saveWish(const QString &wishId, const QVariantMap &values)
{
    const WishInput input = inputOf(values);
    if (!wishTitleError(input).isEmpty())
        return false;
    const std::optional<double> maxPrice = parsePriceInput(input.priceText);
    if (wishId.isEmpty()) {
        write([input, maxPrice](Providers &p) -> QCoro::Task<void> {
            const QString notes = input.notes.trimmed();
            WishDetails details;
            details.maxPrice = maxPrice;
            // A currency is stored only along with a price.
            details.currency = maxPrice ? std::optional(input.currency) : std::nullopt;
            details.priority = input.priority;
            auto adding = p.read(wishlistRepositoryProvider)->add(input.artist.trimmed(), input.title.trimmed(), input.medium,
                                                                  notes.isEmpty() ? std::nullopt : std::optional(notes), details);
            co_await std::move(adding);
        });
        return true;
    }
    // An id that is no longer in the list writes nothing; the result only tells whether the title
    // passed.
    if (const std::optional<WishlistRow> existing = wishById(wishId)) {
        const WishlistRow edited = editedWish(*existing, input, maxPrice);
        write([edited](Providers &p) -> QCoro::Task<void> {
            auto updating = p.read(wishlistRepositoryProvider)->update(edited);
            co_await std::move(updating);
        });
    }
    return true;
}

} // namespace quorvale
