# Writes a C++ source holding the numbered SQL migrations, so the binary needs no files at run
# time. Usage: cmake -DOUTPUT=file.cpp -DSOURCES="a.sql;b.sql" -P EmbedSql.cmake
set(entries "")
foreach(file IN LISTS SOURCES)
  get_filename_component(name "${file}" NAME)
  if(NOT name MATCHES "^([0-9]+)_[A-Za-z0-9_]+\\.sql$")
    message(FATAL_ERROR "Migration file names look like 001_name.sql: ${name}")
  endif()
  math(EXPR version "${CMAKE_MATCH_1}")
  file(READ "${file}" sql)
  if(sql MATCHES "\\)ferrovo_sql\"")
    message(FATAL_ERROR "${name} contains the raw string delimiter )ferrovo_sql\"")
  endif()
  string(APPEND entries "      {${version}, \"${name}\", R\"ferrovo_sql(${sql})ferrovo_sql\"},\n")
endforeach()

set(content "// Generated from booking-server/sql by EmbedSql.cmake; do not edit.
#include \"store/sqlite/Migrations.h\"

namespace ferrovo::store::sqlite {

const std::vector<Migration>& migrations() {
  static const std::vector<Migration> all = {
${entries}  };
  return all;
}

}  // namespace ferrovo::store::sqlite
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
