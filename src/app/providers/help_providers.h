#pragma once

#include "app/providers/providers.h"

namespace quorvale {

class HelpLoader;

// One loader over the application's assets.
extern const Provider<HelpLoader> helpLoaderProvider;

} // namespace quorvale
