# The application's asset bundle: the help chapters and the fonts Debian lacks, compiled into the
# library's resources under ":/assets/". The fonts make the resource large, so it is compiled in
# two passes instead of as a C++ array.
file(GLOB_RECURSE _asset_files CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/help/*.json ${PROJECT_SOURCE_DIR}/assets/help/*.md
  ${PROJECT_SOURCE_DIR}/assets/fonts/*.ttf ${PROJECT_SOURCE_DIR}/assets/fonts/*_LICENSE.txt)
qt_add_resources(quorvale_app quorvale_assets
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}
  BIG_RESOURCES
  FILES ${_asset_files})
