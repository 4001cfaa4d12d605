#pragma once

#include "app/providers/providers.h"

namespace quorvale {

class SaleExportService;

// The sale list's service over the collection, the image store and the application's assets.
extern const Provider<SaleExportService> saleExportServiceProvider;

} // namespace quorvale
