#include "support/TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "store/postgresql/Pg.h"

namespace ferrovo::testing {

namespace {

std::string stateDir() {
  const char* dir = std::getenv("BOOKING_SERVER_TEST_POSTGRES");
  return dir ? dir : "";
}

std::string firstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "sqlite" : "postgresql";
}

void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::Sqlite ? "sqlite" : "postgresql");
}

bool postgresqlAvailable() { return !stateDir().empty(); }

TestDatabase::TestDatabase(Backend backend, const TempDir& dir) : backend_(backend) {
  if (backend == Backend::Sqlite) {
    location_ = dir.file("booking.db");
    return;
  }
  if (!postgresqlAvailable()) throw std::runtime_error(kNoPostgresql);
  // Set but empty means the server did not start: a failure, never a reason to skip.
  adminUri_ = firstLine(stateDir() + "/admin-uri");
  if (adminUri_.empty())
    throw std::runtime_error("the PostgreSQL test server in " + stateDir() + " is not running");
  std::string appUri = firstLine(stateDir() + "/app-uri");  // postgresql://ferrovo_app:PW@HOST:PORT
  auto colon = appUri.find(':', appUri.find("://") + 3);
  auto at = appUri.rfind('@');
  password_ = appUri.substr(colon + 1, at - colon - 1);
  static std::atomic<int> counter{0};
  name_ = "booking_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  asAdministrator("CREATE DATABASE " + name_ + " OWNER ferrovo_app");
  location_ = appUri + "/" + name_;
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  try {
    asAdministrator("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "could not drop " << name_ << ": " << e.what();
  }
}

void TestDatabase::asAdministrator(const std::string& sql) const {
  store::postgresql::Connection admin(adminUri_);
  admin.execute(sql.c_str());
}

}  // namespace ferrovo::testing
