# The licence page lists what the application ships, from the Debian copyright files of the
# packages in components.txt, read when building.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_licenses_dir ${CMAKE_CURRENT_LIST_DIR})
set(_licenses_out ${CMAKE_CURRENT_BINARY_DIR}/licenses/generated/shipped_licenses_data.cpp)
add_custom_command(
  OUTPUT ${_licenses_out}
  COMMAND ${Python3_EXECUTABLE} ${_licenses_dir}/generate_licenses.py ${_licenses_dir}/components.txt ${_licenses_out}
  DEPENDS ${_licenses_dir}/generate_licenses.py ${_licenses_dir}/components.txt
  COMMENT "Collecting the licences of the shipped components"
  VERBATIM)
list(APPEND QUORVALE_GENERATED_SOURCES ${_licenses_out})
