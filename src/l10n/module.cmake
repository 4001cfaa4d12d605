# Message catalogues: the data files under catalogs/ are turned into the typed accessors of
# AppLocalizations and the QML singleton L10n at build time. Bad data fails the build here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_l10n_dir ${CMAKE_CURRENT_LIST_DIR})
set(_l10n_out ${CMAKE_CURRENT_BINARY_DIR}/l10n/generated)
file(GLOB _l10n_inputs CONFIGURE_DEPENDS ${_l10n_dir}/catalogs/*.json)
set(_l10n_outputs
  ${_l10n_out}/app_localizations_accessors.inc
  ${_l10n_out}/app_localizations_data.cpp
  ${_l10n_out}/l10n_qml.h
  ${_l10n_out}/l10n_qml_properties.cpp)

add_custom_command(
  OUTPUT ${_l10n_outputs}
  COMMAND ${Python3_EXECUTABLE} ${_l10n_dir}/generate_l10n.py ${_l10n_dir}/catalogs ${_l10n_out}
  DEPENDS ${_l10n_dir}/generate_l10n.py ${_l10n_inputs}
  COMMENT "Generating message accessors from the catalogues"
  VERBATIM)

list(APPEND QUORVALE_GENERATED_SOURCES ${_l10n_outputs})
target_include_directories(quorvale_app PRIVATE ${_l10n_out})
