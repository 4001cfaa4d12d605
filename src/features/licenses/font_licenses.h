#pragma once

namespace quorvale {

// Adds the licences of the fonts the application ships as its own assets to the licence page.
// Runs when the application object starts; once per process, later calls change nothing.
void registerFontLicenses();

} // namespace quorvale
