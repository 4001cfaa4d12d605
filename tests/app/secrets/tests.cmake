# The same program once more against a real keyring on a private session bus.
add_test(NAME keyring_integration
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/secrets/keyring-session.sh $<TARGET_FILE:${_name}>
          --gtest_filter=KeychainSecretStoreTest.RoundTripThroughGnomeKeyring)
set_tests_properties(keyring_integration PROPERTIES LABELS app SKIP_RETURN_CODE 77
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
