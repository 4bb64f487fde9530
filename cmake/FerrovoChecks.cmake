# Checks and interface tests run by ctest next to the C++ unit tests.

# Formatting of our own C++ (generated and third-party code excluded).
add_test(NAME format_cpp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check-clang-format.cmake)

add_test(NAME format_interface COMMAND ${NPX} --no-install prettier --check .
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME typecheck_interface COMMAND ${NPX} --no-install tsc --noEmit -p tsconfig.json
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME interface_unit COMMAND ${NPX} --no-install vitest run
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(format_cpp format_interface typecheck_interface interface_unit
  PROPERTIES LABELS check TIMEOUT 600)

# End to end: the real program under Xvfb, and the built interface in Chromium.
set(E2E_ENV
  FERROVO_BIN=$<TARGET_FILE:ferrovo>
  FERROVO_AUTOMATION_BIN=$<TARGET_FILE:ferrovo-automation>
  FERROVO_DIST_DIR=${FERROVO_DIST_DIR}
  FERROVO_SERVICE_URL=${FERROVO_SERVICE_URL}
  FERROVO_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts)
if(TARGET booking-server)
  list(APPEND E2E_ENV BOOKING_SERVER_BIN=$<TARGET_FILE:booking-server>)
endif()

function(ferrovo_e2e_test name)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ${E2E_ENV}
            ${PROJECT_SOURCE_DIR}/host/tests/with-keyring.sh
            ${NPX} --no-install vitest run --config e2e/vitest.config.ts ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 1200 RUN_SERIAL TRUE)
endfunction()

ferrovo_e2e_test(e2e_window e2e/host)
if(TARGET booking-server)
  ferrovo_e2e_test(e2e_app e2e/app)
endif()
ferrovo_e2e_test(e2e_browser e2e/customer e2e/admin)
