# QML type registration includes the headers of QML types by file name only.
target_include_directories(quorvale_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
