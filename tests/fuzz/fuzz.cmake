# The mutation fuzzer of the readers of outside input, and a short run of each reader as a test.
# A longer run by hand: bin/reader_fuzz READER tests/fixtures/fuzz/READER 300
add_executable(reader_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/reader_fuzz.cpp)
target_link_libraries(reader_fuzz PRIVATE quorvale_app)
set_target_properties(reader_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVALE_BIN_DIR})
quorvale_warnings(reader_fuzz)

set(QUORVALE_FUZZ_READERS change_file device_file format discogs_release discogs_search musicbrainz_release
    musicbrainz_search preview backup_manifest)
foreach(_reader ${QUORVALE_FUZZ_READERS})
  add_test(NAME fuzz_${_reader}
    COMMAND sh -c "ulimit -v 1048576; exec \"$0\" \"$@\"" $<TARGET_FILE:reader_fuzz> ${_reader}
            ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/fuzz/${_reader} 10
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(fuzz_${_reader} PROPERTIES LABELS fuzz TIMEOUT 120)
endforeach()
