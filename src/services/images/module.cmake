# Qt on Debian ships no HEIF reader; HEIC photos are decoded with libheif. Its headers sit in the
# compiler's default path, so only the library is linked (no include flag for every source).
target_link_libraries(quorvale_app PRIVATE ${HEIF_LINK_LIBRARIES})
