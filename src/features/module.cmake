# The generated QML type registration includes each registered header by its bare name.
target_include_directories(quorvale_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings ${CMAKE_CURRENT_LIST_DIR}/intro ${CMAKE_CURRENT_LIST_DIR}/licenses
  ${CMAKE_CURRENT_LIST_DIR}/shelves)
