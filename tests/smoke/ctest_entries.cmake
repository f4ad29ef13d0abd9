# Run after each link of test_smoke: every test it lists becomes a ctest entry of its own, run on
# a virtual X display of its own, so that ctest runs them side by side and names the one that
# failed. A test declares what it needs besides on the line right above it:
#   // ctest: TIMEOUT 300 RESOURCE_LOCK installed_paths
# (any test properties); without one it gets 60 seconds.
# Input: PROGRAM, SOURCE_DIR (the program's sources), OUT (the file of entries).
set(default_timeout 60)
set(environment "SDL_VIDEODRIVER=x11;ASAN_OPTIONS=detect_leaks=0")
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${failed}")
endif()

# Suite.Name -> the properties declared above its TEST, TEST_F or TEST_P.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp)
foreach(source ${sources})
  file(READ ${source} text)
  string(REGEX MATCHALL "// ctest: [^\n]*\n(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+, *[A-Za-z0-9_]+\\)" declared "${text}")
  foreach(declaration ${declared})
    string(REGEX MATCH "// ctest: ([^\n]*)\n[A-Z_]+\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)" _ "${declaration}")
    set(declared_${CMAKE_MATCH_2}.${CMAKE_MATCH_3} "${CMAKE_MATCH_1}")
  endforeach()
endforeach()

set(entries "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line ${lines})
  if(line MATCHES "^([^ #][^ ]*\\.)")
    # A suite: "Suite." or "Prefix/Suite/0.", the parameterised ones named by their instantiation.
    set(suite ${CMAKE_MATCH_1})
    continue()
  endif()
  if(NOT line MATCHES "^  ([^ ]+)")
    continue()
  endif()
  set(test ${suite}${CMAKE_MATCH_1})
  if(test MATCHES "(^|[./])DISABLED_")
    continue()
  endif()
  # The declaration is found by the plain suite and test names, without instantiation and case.
  string(REGEX REPLACE "^[^.]*/" "" plain "${test}")
  string(REGEX REPLACE "/[^.]*\\." "." plain "${plain}")
  string(REGEX REPLACE "/.*$" "" plain "${plain}")
  set(properties "TIMEOUT ${default_timeout}")
  if(DEFINED declared_${plain})
    set(properties "${properties} ${declared_${plain}}")
  endif()
  string(APPEND entries
    "add_test([==[${test}]==] xvfb-run -a -s [==[-screen 0 1280x1024x24]==] [==[${PROGRAM}]==] [==[--gtest_filter=${test}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT [==[${environment}]==] ${properties})\n")
endforeach()
file(WRITE ${OUT} "${entries}")
