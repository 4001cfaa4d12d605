# The generated QML type registration includes each registered header by its bare name.
file(GLOB_RECURSE _app_qml_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.h)
set(_app_header_dirs "")
foreach(_header ${_app_qml_headers})
  file(STRINGS ${_header} _registers REGEX "QML_(NAMED_)?ELEMENT|QML_VALUE_TYPE|QML_SINGLETON")
  if(_registers)
    get_filename_component(_dir ${_header} DIRECTORY)
    list(APPEND _app_header_dirs ${_dir})
  endif()
endforeach()
list(REMOVE_DUPLICATES _app_header_dirs)
target_include_directories(quorvale_app PRIVATE ${_app_header_dirs})

# The theme's colour roles are QColor values, which QML tools find through QtQuick.
set_property(TARGET quorvale_app APPEND PROPERTY QT_QML_MODULE_DEPENDENCIES QtQuick)
