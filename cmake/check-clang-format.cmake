# Fails when any of our C++ sources differs from what clang-format makes of it.
find_program(CLANG_FORMAT clang-format REQUIRED)
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/assets/*.cpp ${SOURCE_DIR}/assets/*.hpp
  ${SOURCE_DIR}/host/*.cpp ${SOURCE_DIR}/host/*.hpp
  ${SOURCE_DIR}/booking-server/*.cpp ${SOURCE_DIR}/booking-server/*.hpp ${SOURCE_DIR}/booking-server/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.hpp ${SOURCE_DIR}/bench/*.c
  ${SOURCE_DIR}/packaging/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above need formatting (clang-format -i)")
endif()
