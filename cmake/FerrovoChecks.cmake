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
  # The protocol's OpenAPI description, and the reference service's answers against it.
  ferrovo_e2e_test(e2e_openapi e2e/openapi)
endif()
ferrovo_e2e_test(e2e_browser e2e/customer e2e/admin)

# Desktop integration and the Debian packages, checked with the desktop's and Debian's own tools.
set(PACKAGING_CHECKS ${PROJECT_SOURCE_DIR}/packaging/tests)
add_test(NAME desktop_files
  COMMAND ${PACKAGING_CHECKS}/check-desktop-files.sh ${FERROVO_IDENTIFIER} ${PROJECT_VERSION}
          ${PROJECT_SOURCE_DIR}/packaging/desktop/${FERROVO_IDENTIFIER}.desktop
          ${PROJECT_SOURCE_DIR}/packaging/desktop/${FERROVO_IDENTIFIER}.metainfo.xml)
add_test(NAME packaging_icons
  COMMAND ${PACKAGING_CHECKS}/check-icons.sh ${FERROVO_PACKAGING_DIR} ${FERROVO_IDENTIFIER})
add_test(NAME install_layout
  COMMAND ${PACKAGING_CHECKS}/check-install.sh ${CMAKE_BINARY_DIR} ${FERROVO_IDENTIFIER})
add_test(NAME packages_deb
  COMMAND ${PACKAGING_CHECKS}/check-debs.sh ${CMAKE_BINARY_DIR} ${FERROVO_IDENTIFIER})
add_test(NAME package_desktop_launch
  COMMAND ${PACKAGING_CHECKS}/check-desktop-launch.sh ${FERROVO_PACKAGING_DIR}/deb-root/ferrovo
          ${FERROVO_IDENTIFIER})
set_tests_properties(packages_deb PROPERTIES FIXTURES_SETUP debs RUN_SERIAL TRUE)
set_tests_properties(package_desktop_launch PROPERTIES FIXTURES_REQUIRED debs)
set_tests_properties(desktop_files packaging_icons install_layout packages_deb
  package_desktop_launch PROPERTIES LABELS packaging TIMEOUT 600)
if(TARGET booking-server)
  add_test(NAME service_operation
    COMMAND ${PACKAGING_CHECKS}/check-service-operation.sh $<TARGET_FILE:booking-server>)
  set_tests_properties(service_operation PROPERTIES LABELS server TIMEOUT 300)
endif()
