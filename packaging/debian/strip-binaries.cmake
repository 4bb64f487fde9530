# CPack pre-build script: strips the staged executables as dh_strip does, without the
# compiler's .comment and .note sections that a plain `strip` keeps.
find_program(STRIP strip REQUIRED)
file(GLOB binaries "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
foreach(binary IN LISTS binaries)
  execute_process(
    COMMAND ${STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded ${binary}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip failed on ${binary}")
  endif()
endforeach()
