#pragma once

#include "app/secrets/secret_store.h"

namespace quorvale {

// The secret store over the desktop's Secret Service (through QtKeychain). Every item is a generic
// password under one service name. There is deliberately no plain-text fallback: without a running
// Secret Service a write throws and nothing is stored anywhere.
//
// The desktop keychain has no cloud-synchronised items, so the shared keys are ordinary items here.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = defaultService());

    static QString defaultService() { return QStringLiteral("Quorvale"); }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

private:
    QString _service;
};

} // namespace quorvale
