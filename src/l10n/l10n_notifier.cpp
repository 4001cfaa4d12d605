/*
 * Provides the one notifier, created on first use and shared by its callers.
 */
#include "l10n/l10n_notifier.h"

namespace quorvale {

L10nNotifier *L10nNotifier::instance()
{
    static L10nNotifier notifier;
    return &notifier;
}

}  // namespace quorvale
