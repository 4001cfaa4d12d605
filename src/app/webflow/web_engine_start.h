#pragma once

// Header-only: only the programs that show web flow pages link the web engine.
#include <QtGlobal>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace quorvale {

// Starts the web engine of the web flow pages; call before the application object exists.
inline void startWebEngine()
{
    // The browser refuses to run its sandbox for the superuser (containers, CI); for anyone else
    // the sandbox stays on.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngineQuick::initialize();
}

} // namespace quorvale
