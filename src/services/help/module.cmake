# The manual's chapters are read with md4c for the PDF.
target_link_libraries(quorvale_app PRIVATE PkgConfig::MD4C)
