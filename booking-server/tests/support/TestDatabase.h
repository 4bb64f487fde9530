#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/ServerProcess.h"

namespace ferrovo::testing {

enum class Backend { Sqlite, Postgresql };

// The HTTP tests run once on each backend: INSTANTIATE_TEST_SUITE_P(, Suite, everyBackend(),
// backendName) names them Suite.Test/sqlite and Suite.Test/postgresql.
inline auto everyBackend() { return ::testing::Values(Backend::Sqlite, Backend::Postgresql); }
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend backend, std::ostream* out);

// True when a PostgreSQL test server was asked for: ctest starts one (tests/postgresql/cluster.sh)
// and names its folder in BOOKING_SERVER_TEST_POSTGRES. Only a run of the test binary by hand,
// without it, skips the PostgreSQL cases.
bool postgresqlAvailable();
inline constexpr const char* kNoPostgresql =
    "no PostgreSQL test server: run through ctest, which starts one and sets "
    "BOOKING_SERVER_TEST_POSTGRES";

// A fresh, empty database for one test, removed afterwards. SQLite: a file in `dir`.
// PostgreSQL: a database of its own on the test server, owned by the service's role (not a
// superuser), reached with a password in the URI.
class TestDatabase {
 public:
  TestDatabase(Backend backend, const TempDir& dir);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  Backend backend() const { return backend_; }
  // What `--db` takes.
  const std::string& location() const { return location_; }
  // PostgreSQL: the password in location(), which no log line may show.
  const std::string& password() const { return password_; }
  // PostgreSQL: the database's name.
  const std::string& name() const { return name_; }
  // PostgreSQL: runs statements as the test server's superuser, connected to another database
  // (e.g. to end the service's connections to this one).
  void asAdministrator(const std::string& sql) const;

 private:
  Backend backend_;
  std::string location_;
  std::string password_;
  std::string name_;
  std::string adminUri_;
};

}  // namespace ferrovo::testing
