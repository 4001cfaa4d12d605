# Tesseract parallelises with OpenMP; the vision worker limits it to its own thread (see
# text_recognizer.cpp) through the OpenMP runtime's interface. Only the runtime library is linked:
# nothing here is compiled as OpenMP code.
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_link_libraries(quorvale_host PRIVATE ${OpenMP_gomp_LIBRARY})
