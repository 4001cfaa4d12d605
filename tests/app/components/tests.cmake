target_compile_definitions(${_name} PRIVATE QUORVALE_QML_IMPORT_DIR="${QUORVALE_BIN_DIR}")
target_link_libraries(${_name} PRIVATE Qt6::Qml)
