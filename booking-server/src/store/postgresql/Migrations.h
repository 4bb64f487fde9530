#pragma once

#include <vector>

#include "store/Migration.h"
#include "store/postgresql/Pg.h"

namespace ferrovo::store::postgresql {

// The numbered steps of booking-server/sql/postgresql, in ascending version order.
const std::vector<Migration>& migrations();

// Applies every migration the database has not had yet, each in its own transaction. Instances
// starting together take turns on an advisory lock, so each step runs once. Refuses a database
// whose schema is newer than this program.
void migrate(Connection& connection);

}  // namespace ferrovo::store::postgresql
