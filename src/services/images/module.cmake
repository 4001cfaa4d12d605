# Qt on Debian ships no HEIF reader; HEIC photos are decoded with libheif.
target_link_libraries(quorvale_app PRIVATE PkgConfig::HEIF)
