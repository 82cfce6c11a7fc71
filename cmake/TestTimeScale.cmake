# Read by CTest as it lists the tests: _scale, CORVANEL_TEST_TIME_SCALE (1
# when unset or not a whole number above 0), by which every limit that
# CTest gives a test, and passes on to it, is multiplied. The limits are
# scaled here, when the tests run, not when the tree is configured.
set(_scale 1)
if("$ENV{CORVANEL_TEST_TIME_SCALE}" MATCHES "^[1-9][0-9]*$")
  set(_scale "$ENV{CORVANEL_TEST_TIME_SCALE}")
endif()
