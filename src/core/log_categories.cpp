/*
 * Defines the logging categories that other code declares through the header, each bound to the
 * name by which logging rules select it.
 */
#include "core/log_categories.h"

namespace quorvale {

Q_LOGGING_CATEGORY(lcDatabase, "quorvale.database")
Q_LOGGING_CATEGORY(lcSync, "quorvale.sync")
Q_LOGGING_CATEGORY(lcCatalogue, "quorvale.catalogue")
Q_LOGGING_CATEGORY(lcScan, "quorvale.scan")
Q_LOGGING_CATEGORY(lcImages, "quorvale.images")
Q_LOGGING_CATEGORY(lcChannel, "quorvale.channel")
Q_LOGGING_CATEGORY(lcListening, "quorvale.listening")
Q_LOGGING_CATEGORY(lcBackup, "quorvale.backup")

} // namespace quorvale
