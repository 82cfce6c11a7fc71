# Run after a test program is linked: writes one CTest test for each of its
# GoogleTest suites, run as one process (--gtest_filter=Suite.*).
#   EXE      the test program
#   OUT      the CTest file to write
#   WORKDIR  where the tests run
#   TIMEOUT  the seconds one test may take; a suite gets that for each test
if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "No test program at ${EXE}")
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE _listed ERROR_VARIABLE _errors
                RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_listed}\n${_errors}")
endif()

# The listing names a suite flush left ("Suite.") and its tests indented
# beneath it; a parameterised suite or test carries a comment after "#".
string(REPLACE ";" "\\;" _listed "${_listed}")
string(REPLACE "\n" ";" _lines "${_listed}")
set(_suites)
set(_current)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #]+)\\.")
    set(_current "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_current}")
    set(_count_${_current} 0)
  elseif(_current AND _line MATCHES "^  [^ ]")
    math(EXPR _count_${_current} "${_count_${_current}} + 1")
  endif()
endforeach()

set(_script "")
foreach(_suite IN LISTS _suites)
  set(_n ${_count_${_suite}})
  if(_n EQUAL 0)
    continue()
  endif()
  math(EXPR _timeout "${TIMEOUT} * ${_n}")
  string(APPEND _script
    "add_test([=[${_suite}]=] [==[${EXE}]==] [=[--gtest_filter=${_suite}.*]=])\n"
    "set_tests_properties([=[${_suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${_timeout})\n")
endforeach()
file(WRITE "${OUT}" "${_script}")
