# The web flow pages are QtWebEngine views, imported in QML; the programs that show them start the
# web engine before their application object (see web_engine_start.h).
set_property(TARGET quorvale_app APPEND PROPERTY QT_QML_MODULE_DEPENDENCIES QtWebEngine)
