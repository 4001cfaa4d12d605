#pragma once

// Header-only: only the programs that show web flow pages link the web engine.
#include <QtGlobal>
#include <QtWebEngineCore/QWebEngineUrlScheme>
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
    // The application's own addresses (the sign-in's redirect, "quorvale://oauth/…") belong to the
    // browser: a web flow page ends on them and nothing hands them to the desktop's handler of the
    // scheme, which would be this very program again. Registered once, before the engine starts.
    if (QWebEngineUrlScheme::schemeByName("quorvale").name().isEmpty()) {
        QWebEngineUrlScheme scheme("quorvale");
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    QtWebEngineQuick::initialize();
}

} // namespace quorvale
