#pragma once

#include "data/repositories/shelf_stats.h"

#include <QMetaType>

// Shelves and compartments travel through QML as opaque values, from the screen models to the
// drawings, which read them in C++.
Q_DECLARE_METATYPE(quorvale::ShelfWithStats)
Q_DECLARE_METATYPE(quorvale::CompartmentStats)
