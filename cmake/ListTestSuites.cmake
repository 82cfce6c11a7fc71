# Run after a test program is linked: writes one CTest test for each of its
# GoogleTest suites, run as one process (--gtest_filter=Suite.*) in an order
# shuffled anew each run (the seed printed), and one for each test of the
# suites named in ALONE_FILE.
#   EXE          the test program
#   OUT          the CTest file to write
#   WORKDIR      where the tests run
#   TIMEOUT      the seconds one test may take
#   LIMITS       "Suite=seconds" or "Suite.Test=seconds", by commas, for
#                the tests that take longer
#   ALONE_FILE   the suites whose tests run one a process
#   SCALE_FILE   cmake/TestTimeScale.cmake, which scales every limit when
#                CTest runs
# The largest limit of a process's tests reaches the program
# (CORVANEL_TEST_SECONDS), which stops a test that runs past it with the
# test's name, and a hang outside its tests (a suite's or an environment's
# set-up or tear-down, the exit) with where it hung. CTest's limit of the
# whole process is only the last resort, and never comes first: the tests
# run one after another, each within its limit, and a hang after them within
# the largest.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "No test program at ${EXE}")
endif()
file(READ "${ALONE_FILE}" _alone)
string(REPLACE "," ";" _limits "${LIMITS}")
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE _listed ERROR_VARIABLE _errors
                RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_listed}\n${_errors}")
endif()

# The listing names a suite flush left ("Suite.") and its tests indented
# beneath it; a parameterised suite or test carries a comment after "#", and
# an instantiated suite its prefix ("Prefix/Suite.").
string(REPLACE ";" "\\;" _listed "${_listed}")
string(REPLACE "\n" ";" _lines "${_listed}")
set(_suites)
set(_current)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #]+)\\.")
    set(_current "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_current}")
    set(_tests_${_current})
  elseif(_current AND _line MATCHES "^  ([^ ]+)")
    list(APPEND _tests_${_current} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(_script "include([==[${SCALE_FILE}]==])\n")
# The limit of one test: its own, its suite's, or the usual.
function(_limit_of suite test out)
  string(REGEX REPLACE "^.*/" "" _plain "${suite}")
  set(_l ${TIMEOUT})
  foreach(_entry IN LISTS _limits)
    if(_entry MATCHES "^([^=]+)=([0-9]+)$")
      if(CMAKE_MATCH_1 STREQUAL _plain OR CMAKE_MATCH_1 STREQUAL "${_plain}.${test}")
        set(_l ${CMAKE_MATCH_2})
      endif()
    endif()
  endforeach()
  set(${out} ${_l} PARENT_SCOPE)
endfunction()
# CTest starts the costlier tests first: a whole-program test costs its
# limit, so the longest games start at once instead of closing the run.
macro(_add_test name args each all cost)
  string(APPEND _script
    "math(EXPR _each \"${each} * \${_scale}\")\n"
    "math(EXPR _all \"(${all} + ${each} + 30) * \${_scale}\")\n"
    "add_test([=[${name}]=] [==[${EXE}]==] ${args})\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT \${_all} COST ${cost} ENVIRONMENT \"CORVANEL_TEST_SECONDS=\${_each}\")\n")
endmacro()
foreach(_suite IN LISTS _suites)
  list(LENGTH _tests_${_suite} _n)
  if(_n EQUAL 0)
    continue()
  endif()
  string(REGEX REPLACE "^.*/" "" _plain "${_suite}")
  if(_plain IN_LIST _alone)
    foreach(_test IN LISTS _tests_${_suite})
      _limit_of("${_suite}" "${_test}" _l)
      _add_test("${_suite}.${_test}" "[=[--gtest_filter=${_suite}.${_test}]=]" ${_l} ${_l} ${_l})
    endforeach()
  else()
    set(_each 0)
    set(_all 0)
    foreach(_test IN LISTS _tests_${_suite})
      _limit_of("${_suite}" "${_test}" _l)
      math(EXPR _all "${_all} + ${_l}")
      if(_l GREATER _each)
        set(_each ${_l})
      endif()
    endforeach()
    _add_test("${_suite}" "[=[--gtest_filter=${_suite}.*]=] --gtest_shuffle" ${_each} ${_all} 0)
  endif()
endforeach()
file(WRITE "${OUT}" "${_script}")
