#pragma once

#include "app/secrets/secret_store.h"

#include <QHash>

namespace quorvale::test {

// A secret store in memory. With `available` off it behaves like a desktop without a Secret
// Service: reads give nothing, writes throw and store nothing.
class InMemorySecretStore : public SecretStore {
public:
    QHash<QString, QString> items;
    bool available = true;
    int writes = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!available || !items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }

    QCoro::Task<void> write(QString key, std::optional<QString> value) override
    {
        ++writes;
        if (!available)
            throw SecretStoreException(QStringLiteral("No secret service"));
        if (value && !value->isEmpty())
            items.insert(key, *value);
        else
            items.remove(key);
        co_return;
    }
};

} // namespace quorvale::test
