#pragma once

#include <QString>

namespace quorvale::synced {

// The four columns every synchronised table begins with.
inline const QString id = QStringLiteral("id");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString updatedAt = QStringLiteral("updated_at");
inline const QString deleted = QStringLiteral("deleted");

} // namespace quorvale::synced
