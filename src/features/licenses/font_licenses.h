#pragma once

namespace quorvale {

// Adds the licences of the fonts the application ships as its own assets to the licence page.
// Once per process; later calls change nothing.
void registerFontLicenses();

} // namespace quorvale
