# The source revision the build was made from, for the error report and the about page.
execute_process(COMMAND git rev-parse --short=7 HEAD
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
  OUTPUT_VARIABLE _quorvale_revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT _quorvale_revision MATCHES "^[0-9a-f]+$")
  set(_quorvale_revision "0000000")
endif()
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/build_info.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QUORVALE_REVISION="${_quorvale_revision}")
