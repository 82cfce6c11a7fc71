# corvanel_test_suites(target SOURCES files...): once the test program is
# linked, cmake/ListTestSuites.cmake writes one CTest test for each of its
# GoogleTest suites, named as the suite and run in one process, its tests in
# a shuffled order. A test that starts the whole program through
# tests/ui/screen_driver.h runs alone, under its own name: the program starts
# once a process. Each test has a limit of its own, which tests/test_main.cpp
# holds it to; every limit scales with CORVANEL_TEST_TIME_SCALE when CTest
# runs (cmake/TestTimeScale.cmake).

# The limit of one test, in seconds: a hang is stopped in ten minutes.
set(CORVANEL_TEST_TIMEOUT 600)
# The tests that take longer, as "Suite=seconds" or "Suite.Test=seconds"
# (a parameterised suite without its prefix, "Suite.Test/Row=seconds" for
# one of its rows):
# at least four times the longest they took in a quiet whole run on two
# cores under either sanitizer, and half as long again as they took when
# eight busy loops shared those two cores.
set(CORVANEL_TEST_LIMITS
  ScrolledMapPicture=900
  SavedGamePlaysOn=720
  SessionGames.EachGameLeftGivesBackWhatItTook=1600
  PbemEventSaveOnScreen=1500
  PbemOlderGameOfTheName=1500
  PbemTwoFolders=650
  FleetsOnScreen.AStrikeOrABombardmentThatHitsBringsTheDialogBackAndAFleetThatBombardedSaysSoOnItsGreyedButton=700
  LayoutFitScreens=950
  PanelsOnScreen.UnitPanelFleetsPictureAndReportsWindowAsAPlayerMeetsThem=850
  SeaMarkersOnScreen.TheOwnMarkerDrawsThePlayersShipBeforeAnAllysAndKeepsItAcrossALoad=750
  StrikeResultsOnScreen.EachSideCountsItsLossesInItsOwnUnitAndABombardmentNamesItsTarget=650
  DialogFrameOnScreen.EveryDialogTakesTheClicksAndHoversOnItsWholeFrame=2100)
# Suites whose tests each run in a process of their own, side by side: each
# plays a long game of its own.
set(CORVANEL_TESTS_ALONE SavedGamePlaysOn)

function(corvanel_test_suites target)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  set(_alone)
  foreach(f ${T_SOURCES})
    file(STRINGS ${f} _drives REGEX "^#include \"(ui/)?screen_driver\\.h\"")
    if(NOT _drives)
      continue()
    endif()
    file(STRINGS ${f} _heads REGEX "^TEST(_F|_P)?\\(")
    foreach(h ${_heads})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" _suite "${h}")
      list(APPEND _alone ${_suite})
    endforeach()
  endforeach()
  list(APPEND _alone ${CORVANEL_TESTS_ALONE})
  list(REMOVE_DUPLICATES _alone)
  set(_alone_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_alone.txt)
  file(WRITE ${_alone_file} "${_alone}")
  # On the command line, so that a changed limit writes the tests anew.
  string(REPLACE ";" "," _limits "${CORVANEL_TEST_LIMITS}")

  set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${_tests}
            -D WORKDIR=${CMAKE_BINARY_DIR} -D TIMEOUT=${CORVANEL_TEST_TIMEOUT}
            -D ALONE_FILE=${_alone_file} -D LIMITS=${_limits}
            -D SCALE_FILE=${CMAKE_CURRENT_SOURCE_DIR}/cmake/TestTimeScale.cmake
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

# corvanel_timed_test(name seconds COMMAND command args... [ENVIRONMENT
# NAME=value...] [LABELS labels...] [PASS_REGULAR_EXPRESSION regex]): a CTest
# test outside the suites, held to `seconds`, scaled when CTest runs as the
# suites' limits are. A test program run so holds each of its tests to the
# same limit (CORVANEL_TEST_SECONDS, scaled) unless ENVIRONMENT sets it.
function(corvanel_timed_test name seconds)
  cmake_parse_arguments(T "" "PASS_REGULAR_EXPRESSION" "COMMAND;ENVIRONMENT;LABELS" ${ARGN})
  set(_command)
  foreach(_a IN LISTS T_COMMAND)
    string(APPEND _command " [==[${_a}]==]")
  endforeach()
  set(_env)
  set(_more)
  foreach(_e IN LISTS T_ENVIRONMENT)
    if(_e MATCHES "^CORVANEL_TEST_SECONDS=([0-9]+)$")
      list(APPEND _env "CORVANEL_TEST_SECONDS=\${_seconds}")
      set(_more "math(EXPR _seconds \"${CMAKE_MATCH_1} * \${_scale}\")\n")
    else()
      list(APPEND _env "${_e}")
    endif()
  endforeach()
  if(NOT _more)
    list(APPEND _env "CORVANEL_TEST_SECONDS=\${_limit}")
  endif()
  set(_props "WORKING_DIRECTORY [==[${CMAKE_BINARY_DIR}]==] TIMEOUT \${_limit} ENVIRONMENT \"${_env}\"")
  if(T_LABELS)
    string(APPEND _props " LABELS \"${T_LABELS}\"")
  endif()
  if(T_PASS_REGULAR_EXPRESSION)
    string(APPEND _props " PASS_REGULAR_EXPRESSION [==[${T_PASS_REGULAR_EXPRESSION}]==]")
  endif()
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/timed_tests/${name}.cmake)
  string(CONCAT _content
    "include([==[${CMAKE_CURRENT_SOURCE_DIR}/cmake/TestTimeScale.cmake]==])\n"
    "math(EXPR _limit \"${seconds} * \${_scale}\")\n"
    "${_more}"
    "add_test([=[${name}]=]${_command})\n"
    "set_tests_properties([=[${name}]=] PROPERTIES ${_props})\n")
  file(GENERATE OUTPUT ${_file} CONTENT "${_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()
