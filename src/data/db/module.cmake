# Table classes, row records and partial-write records are generated from tables.schema.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_db_dir ${CMAKE_CURRENT_LIST_DIR})
set(_db_out ${CMAKE_CURRENT_BINARY_DIR}/data/db)
file(MAKE_DIRECTORY ${_db_out})
add_custom_command(
  OUTPUT ${_db_out}/tables.h ${_db_out}/tables.cpp
  COMMAND Python3::Interpreter ${_db_dir}/generate_tables.py ${_db_dir}/tables.schema
          ${_db_out}/tables.h ${_db_out}/tables.cpp
  DEPENDS ${_db_dir}/generate_tables.py ${_db_dir}/tables.schema
  COMMENT "Generating the database table code"
  VERBATIM)
list(APPEND QUORVALE_GENERATED_SOURCES ${_db_out}/tables.h ${_db_out}/tables.cpp)
