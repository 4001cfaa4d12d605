#pragma once

class QObject;

namespace quorvale::host {

// Registers every native plugin in its fixed order: the background, files, music-library and
// vision plugins, then the window plugin of this platform.
void registerGeneratedPlugins(QObject *owner);

} // namespace quorvale::host
