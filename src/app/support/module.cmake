# The QML type registration includes the headers of this folder's QML types by their file name.
target_include_directories(quorvale_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
