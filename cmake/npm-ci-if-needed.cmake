# Runs `npm ci` unless node_modules already matches package-lock.json.
set(lock "${SOURCE_DIR}/package-lock.json")
set(installed "${SOURCE_DIR}/node_modules/.package-lock.json")
if(NOT EXISTS "${installed}" OR "${lock}" IS_NEWER_THAN "${installed}")
  message(STATUS "npm ci in ${SOURCE_DIR}")
  execute_process(COMMAND npm ci --no-audit --no-fund WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed (${rc})")
  endif()
endif()
file(TOUCH "${STAMP}")
