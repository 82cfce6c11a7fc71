# corvanel_test_suites(target): once the test program is linked, one CTest
# test for each of its GoogleTest suites, named as the suite
# (cmake/ListTestSuites.cmake writes them). A suite may take the usual limit
# of a test for each of its tests.
# The limit test.sh gives one test.
set(CORVANEL_TEST_TIMEOUT 300)

function(corvanel_test_suites target)
  set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${_tests}
            -D WORKDIR=${CMAKE_BINARY_DIR} -D TIMEOUT=${CORVANEL_TEST_TIMEOUT}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${_tests}
    VERBATIM)
  # CTest reads the list when it runs; a program not built yet shows as one
  # failing test rather than as no tests at all.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${_include}
    "if(EXISTS [==[${_tests}]==])\n"
    "  include([==[${_tests}]==])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
