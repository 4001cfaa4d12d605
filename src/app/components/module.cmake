# The module's C++ types derive from QtQuick's items and use its value types (color); declaring
# the dependency lets the QML tools resolve them.
set_property(TARGET quorvale_app APPEND PROPERTY QT_QML_MODULE_DEPENDENCIES QtQuick)
