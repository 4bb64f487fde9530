#pragma once

#include <vector>

#include "store/sqlite/Sqlite.h"

namespace ferrovo::store::sqlite {

// One numbered schema step from booking-server/sql, compiled into the binary.
struct Migration {
  int version;
  const char* name;
  const char* sql;
};

// In ascending version order.
const std::vector<Migration>& migrations();

// Applies every migration the database has not had yet, each in its own transaction. Refuses a
// database whose schema is newer than this program.
void migrate(Connection& connection);

}  // namespace ferrovo::store::sqlite
