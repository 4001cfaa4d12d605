#pragma once

#include "app/providers/providers.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class AlbumDetailModel;
class ExchangeRates;
template<typename T>
class AsyncValue;

// The album page's market card: the stored price in the default currency, the check the page
// makes on opening (only with a source and without a fresh price) and the one the user asks for.
class AlbumMarketModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The album page makes its market section.")
    Q_PROPERTY(QVariantMap content READ content NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit AlbumMarketModel(AlbumDetailModel &page);

    QVariantMap content() const;
    bool loading() const { return _loading; }
    Q_INVOKABLE void refresh();

    bool wantsQuietRefresh(const QDateTime &now) const;

signals:
    void changed();

private:
    friend class AlbumDetailModel;
    // Reads the exchange rates of a running application; none keeps prices in their own currency.
    void bind(Providers *running);
    void quietCheck();
    QCoro::Task<void> runRefresh(bool quiet);

    AlbumDetailModel &_page;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
    bool _loading = false;
    bool _checked = false;
};

} // namespace quorvale
