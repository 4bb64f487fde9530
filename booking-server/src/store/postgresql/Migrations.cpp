/*
 * Applies schema steps one per loop pass. Each pass opens a transaction, takes the advisory lock,
 * reads the highest recorded version, runs the first known migration above it and records it, then
 * commits. The loop ends when no migration is pending. A failure rolls back only the current step
 * and rethrows; the steps committed before it stay applied.
 */
#include "store/postgresql/Migrations.h"

#include <string>

namespace ferrovo::store::postgresql {

namespace {

// Any fixed number will do, as long as nothing else in the database takes the same lock.
constexpr std::int64_t kMigrationLock = 0x4665'7272'6F76'6F01;  // "Ferrovo" 01

}  // namespace

void migrate(Connection& connection) {
  for (;;) {
    connection.execute("BEGIN");
    try {
      // The transaction-scoped lock is released by COMMIT or ROLLBACK, so a second instance waits
      // here and then reads the version this one recorded.
      connection.query("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
      connection.execute(
          "CREATE TABLE IF NOT EXISTS schema_migrations ("
          " version integer PRIMARY KEY, name text NOT NULL,"
          " applied_at timestamptz NOT NULL DEFAULT now())");
      std::int64_t version =
          connection.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")
              .front()
              .integer(0);
      const auto& all = migrations();
      // migrations() is in ascending order, so back() is the newest known step; for example, a
      // database at version 7 with known steps up to 5 is refused.
      if (!all.empty() && version > all.back().version) {
        throw PgError("", "the database schema (version " + std::to_string(version) +
                              ") is newer than this program knows");
      }
      const Migration* next = nullptr;
      // Takes the lowest version above the recorded one: at version 3 with steps 1, 2, 4 and 5,
      // step 4 runs next and step 5 on the following pass.
      for (const Migration& m : all) {
        if (m.version > version) {
          next = &m;
          break;
        }
      }
      if (next == nullptr) {
        connection.execute("COMMIT");
        return;
      }
      connection.execute(next->sql);
      connection.query("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                       next->version, next->name);
      connection.execute("COMMIT");
    } catch (...) {
      // On a broken connection the transaction is already gone, and a ROLLBACK would only fail
      // again.
      if (!connection.broken()) {
        try {
          connection.execute("ROLLBACK");
        } catch (...) {
          // The original failure is the one worth reporting.
        }
      }
      throw;
    }
  }
}

}  // namespace ferrovo::store::postgresql
