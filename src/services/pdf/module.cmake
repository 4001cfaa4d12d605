# Written PDFs get their outline, links and document information from qpdf.
target_link_libraries(quorvale_app PRIVATE PkgConfig::QPDF)
