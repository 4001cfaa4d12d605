#pragma once

#include <QLoggingCategory>

namespace quorvale {

// One category per area, named "quorvale.<area>": QT_LOGGING_RULES="quorvale.*=true" shows them all,
// "quorvale.sync.debug=true" one area's details.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
Q_DECLARE_LOGGING_CATEGORY(lcScan)
Q_DECLARE_LOGGING_CATEGORY(lcImages)
Q_DECLARE_LOGGING_CATEGORY(lcChannel)
Q_DECLARE_LOGGING_CATEGORY(lcListening)
Q_DECLARE_LOGGING_CATEGORY(lcBackup)

} // namespace quorvale
