# Run after a test program is linked: writes one CTest test for each of its
# GoogleTest suites, run as one process (--gtest_filter=Suite.*), and one for
# each test of the suites named in ALONE_FILE.
#   EXE         the test program
#   OUT         the CTest file to write
#   WORKDIR     where the tests run
#   TIMEOUT     the seconds one test may take; a suite gets that for each test
#   ALONE_FILE  the suites whose tests run one a process
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "No test program at ${EXE}")
endif()
file(READ "${ALONE_FILE}" _alone)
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

set(_script "")
macro(_add_test name filter limit)
  string(APPEND _script
    "add_test([=[${name}]=] [==[${EXE}]==] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${limit})\n")
endmacro()
foreach(_suite IN LISTS _suites)
  list(LENGTH _tests_${_suite} _n)
  if(_n EQUAL 0)
    continue()
  endif()
  string(REGEX REPLACE "^.*/" "" _plain "${_suite}")
  if(_plain IN_LIST _alone)
    foreach(_test IN LISTS _tests_${_suite})
      _add_test("${_suite}.${_test}" "${_suite}.${_test}" ${TIMEOUT})
    endforeach()
  else()
    math(EXPR _limit "${TIMEOUT} * ${_n}")
    _add_test("${_suite}" "${_suite}.*" ${_limit})
  endif()
endforeach()
file(WRITE "${OUT}" "${_script}")
