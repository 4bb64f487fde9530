# Writes a C++ source holding one dialect's numbered SQL migrations, so the binary needs no files
# at run time. Usage:
#   cmake -DOUTPUT=file.cpp -DNAMESPACE=ferrovo::store::sqlite -DSOURCES="a.sql;b.sql" -P EmbedSql.cmake
# The namespace gets `const std::vector<store::Migration>& migrations()`.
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
#include <vector>

#include \"store/Migration.h\"

namespace ${NAMESPACE} {

const std::vector<store::Migration>& migrations() {
  static const std::vector<store::Migration> all = {
${entries}  };
  return all;
}

}  // namespace ${NAMESPACE}
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
