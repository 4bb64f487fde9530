#pragma once

#include <vector>

#include "store/Migration.h"
#include "store/sqlite/Sqlite.h"

namespace ferrovo::store::sqlite {

// The numbered steps of booking-server/sql/sqlite, in ascending version order.
const std::vector<Migration>& migrations();

// Applies every migration the database has not had yet, each in its own transaction. Refuses a
// database whose schema is newer than this program.
void migrate(Connection& connection);

}  // namespace ferrovo::store::sqlite
