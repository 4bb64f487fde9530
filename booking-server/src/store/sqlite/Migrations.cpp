/*
 * Brings a SQLite database up to the newest schema one step at a time. Each pass opens a write
 * transaction, reads the highest recorded version, applies the first migration above it, records
 * that version and commits, then loops until no migration is left.
 */
#include "store/sqlite/Migrations.h"

#include <string>

namespace ferrovo::store::sqlite {

void migrate(Connection& connection) {
  connection.execute(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL) STRICT");
  for (;;) {
    // BEGIN IMMEDIATE holds the write lock from the version read to the commit, so two processes
    // migrating at once cannot both apply the same step.
    Transaction transaction(connection, Transaction::Kind::Write);
    std::int64_t version = 0;
    {
      auto current = connection.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
      current.step();
      version = current.integer(0);
    }
    const auto& all = migrations();
    if (!all.empty() && version > all.back().version) {
      throw SqliteError(SQLITE_ERROR, "the database schema (version " + std::to_string(version) +
                                          ") is newer than this program knows");
    }
    // Relies on ascending order: with version 2 and steps 1 to 4, step 3 is chosen.
    const Migration* next = nullptr;
    for (const Migration& m : all) {
      if (m.version > version) {
        next = &m;
        break;
      }
    }
    if (next == nullptr) return;
    connection.execute(next->sql);
    connection
        .prepare(
            "INSERT INTO schema_migrations (version, name, applied_at)"
            " VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))")
        .bind(1, next->version)
        .bind(2, next->name)
        .run();
    transaction.commit();
  }
}

}  // namespace ferrovo::store::sqlite
