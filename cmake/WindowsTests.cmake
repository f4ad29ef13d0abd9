# The Windows build's tests: GoogleTest built from Debian's own source of it (the googletest
# package) with the cross compiler, and the test programs of the folders that build for Windows so
# far, each run whole under Wine in a prefix of the build's own, headless on the virtual host.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_library(GTest::gtest ALIAS gtest)

# tests/windows: the Windows counterparts of the host's POSIX pieces. The other folders join as
# the host's last POSIX pieces get theirs (base, rules and render use nothing of POSIX themselves).
set(FALKRIM_WINDOWS_TEST_FOLDERS windows)
foreach(folder ${FALKRIM_WINDOWS_TEST_FOLDERS})
  file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  falkrim_test_program(${folder} ${TEST_SOURCES})
endforeach()

if(FALKRIM_WINE)
  # Wine makes the prefix on its first start; one setup test does that before the others, and
  # waits for the Wine server it started to end, so that nothing of Wine outlives the tests.
  set(WINE_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
  add_test(NAME wine_prefix COMMAND sh -c "${FALKRIM_WINE} wineboot --init && wineserver --wait")
  set_tests_properties(wine_prefix PROPERTIES ENVIRONMENT "${WINE_ENVIRONMENT}" FIXTURES_SETUP wine TIMEOUT 300)
  foreach(folder ${FALKRIM_WINDOWS_TEST_FOLDERS})
    add_test(NAME windows_${folder} COMMAND ${FALKRIM_WINE} $<TARGET_FILE:test_${folder}>)
    set_tests_properties(windows_${folder} PROPERTIES ENVIRONMENT "${WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine
                         TIMEOUT 900)
  endforeach()
endif()
