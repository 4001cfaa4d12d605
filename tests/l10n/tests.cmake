find_package(Python3 REQUIRED COMPONENTS Interpreter)
target_compile_definitions(${_name} PRIVATE
  QUORVALE_L10N_DIR="${PROJECT_SOURCE_DIR}/src/l10n"
  QUORVALE_PYTHON="${Python3_EXECUTABLE}"
  QUORVALE_QML_IMPORT_DIR="${QUORVALE_BIN_DIR}")
target_link_libraries(${_name} PRIVATE Qt6::Qml)
