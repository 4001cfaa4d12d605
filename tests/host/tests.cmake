# The single-instance tests start the real application executable.
add_dependencies(${_name} quorvale)
target_compile_definitions(${_name} PRIVATE QUORVALE_EXECUTABLE="$<TARGET_FILE:quorvale>")
