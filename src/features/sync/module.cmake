# The generated QML type registration includes each registered header by its bare name.
target_include_directories(quorvale_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
