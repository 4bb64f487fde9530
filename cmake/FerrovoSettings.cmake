# Build-time settings of the program. Nothing is read at run time.
set(FERROVO_SERVICE_URL "http://127.0.0.1:8787/api" CACHE STRING
    "Base address of the booking service: https://HOST[:PORT]/api, or http://{127.0.0.1,localhost,[::1]}:PORT/api")
option(FERROVO_DEV_SERVER "Load the interface from Vite's dev server on http://localhost:3001/" OFF)

# A token must never travel in clear over a network: plain http only for loopback.
set(_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(_https "^https://(${_label}(\\.${_label})*|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?/api$")
set(_local "^http://(127\\.0\\.0\\.1|localhost|\\[::1\\]):[0-9]+/api$")
if(NOT FERROVO_SERVICE_URL MATCHES "${_https}" AND NOT FERROVO_SERVICE_URL MATCHES "${_local}")
  message(FATAL_ERROR
    "FERROVO_SERVICE_URL must be https://HOST[:PORT]/api, or http://127.0.0.1:PORT/api, "
    "http://localhost:PORT/api or http://[::1]:PORT/api for a local service; "
    "got \"${FERROVO_SERVICE_URL}\"")
endif()
if(FERROVO_SERVICE_URL MATCHES ":([0-9]+)/api$")
  if(CMAKE_MATCH_1 LESS 1 OR CMAKE_MATCH_1 GREATER 65535)
    message(FATAL_ERROR "FERROVO_SERVICE_URL has a port outside 1..65535: \"${FERROVO_SERVICE_URL}\"")
  endif()
endif()
