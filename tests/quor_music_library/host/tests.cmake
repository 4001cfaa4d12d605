# The music-player route once more on a private session bus with a fake player on it.
add_test(NAME music_app_private_bus
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/quor_music_library/host/private-bus.sh $<TARGET_FILE:${_name}>
          --gtest_filter=MusicAppRouteTest.*)
set_tests_properties(music_app_private_bus PROPERTIES LABELS quor_music_library SKIP_RETURN_CODE 77
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
