# The source revision the build was made from, for the error report and the about page.
execute_process(COMMAND git rev-parse --short=7 HEAD
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
  OUTPUT_VARIABLE _quorvale_revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT _quorvale_revision MATCHES "^[0-9a-f]+$")
  set(_quorvale_revision "0000000")
endif()
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/startup/build_info.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QUORVALE_REVISION="${_quorvale_revision}")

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
