#pragma once

#include <QString>

namespace quorvale::bench {

// Sets the process up once as the application's own start does, without a session bus: the
// keychain answers at once instead of waiting for one.
void prepareApplicationProcess();

// The folders a start reads and writes, all below one home.
void useHome(const QString &home);

// The collection file a start in `home` opens (its folder made).
QString databaseIn(const QString &home);

} // namespace quorvale::bench
