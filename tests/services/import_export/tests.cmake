# A program that dies in the middle of a restore, for the test that kills it there.
add_executable(restore_interrupted ${CMAKE_CURRENT_SOURCE_DIR}/services/import_export/interrupted/restore_interrupted.cpp)
target_link_libraries(restore_interrupted PRIVATE quorvale_app)
quorvale_warnings(restore_interrupted)
add_dependencies(${_name} restore_interrupted)
target_compile_definitions(${_name} PRIVATE QUORVALE_RESTORE_HELPER="$<TARGET_FILE:restore_interrupted>")
