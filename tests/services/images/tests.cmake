# The HEIC fixture is encoded in the test with libheif's own encoder.
target_link_libraries(${_name} PRIVATE PkgConfig::HEIF)
