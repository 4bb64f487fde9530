# The interface build: npm ci when needed, then Vite into ${FERROVO_DIST_DIR}.
find_program(NPM npm REQUIRED)
find_program(NPX npx REQUIRED)
set(FERROVO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(FERROVO_DIST_STAMP ${CMAKE_BINARY_DIR}/dist.stamp)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/npm-ci.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DSTAMP=${CMAKE_BINARY_DIR}/npm-ci.stamp -P ${PROJECT_SOURCE_DIR}/cmake/npm-ci-if-needed.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/package-lock.json ${PROJECT_SOURCE_DIR}/package.json
  COMMENT "Installing the interface's npm packages when needed"
  VERBATIM)

file(GLOB_RECURSE FERROVO_UI_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/service/*.ts ${PROJECT_SOURCE_DIR}/ui/*.ts ${PROJECT_SOURCE_DIR}/ui/*.tsx
  ${PROJECT_SOURCE_DIR}/ui/*.css ${PROJECT_SOURCE_DIR}/ui/*.svg)
list(FILTER FERROVO_UI_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
  OUTPUT ${FERROVO_DIST_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env FERROVO_SERVICE_URL=${FERROVO_SERVICE_URL}
          FERROVO_DIST_DIR=${FERROVO_DIST_DIR} ${NPX} --no-install vite build --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${FERROVO_DIST_STAMP}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${CMAKE_BINARY_DIR}/npm-ci.stamp ${FERROVO_UI_SOURCES} ${PROJECT_SOURCE_DIR}/index.html
          ${PROJECT_SOURCE_DIR}/vite.config.ts ${PROJECT_SOURCE_DIR}/tsconfig.json
  COMMENT "Building the interface with Vite (service: ${FERROVO_SERVICE_URL})"
  VERBATIM)
add_custom_target(ferrovo-interface DEPENDS ${FERROVO_DIST_STAMP})
