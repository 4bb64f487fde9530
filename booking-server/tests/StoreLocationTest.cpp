// --db names a SQLite file or a PostgreSQL URI; a URI is printed without its password.
#include <gtest/gtest.h>

#include "store/OpenStore.h"
#include "support/ServerProcess.h"

namespace ferrovo::store {
namespace {

TEST(StoreLocation, PostgresqlUrisAreKnownByTheirScheme) {
  EXPECT_TRUE(isPostgresqlUri("postgresql://app@db.example/ferrovo"));
  EXPECT_TRUE(isPostgresqlUri("postgres://app@db.example/ferrovo"));
  EXPECT_FALSE(isPostgresqlUri("/var/lib/ferrovo/booking.db"));
  EXPECT_FALSE(isPostgresqlUri("postgresql.db"));
  EXPECT_FALSE(isPostgresqlUri("host=db.example dbname=ferrovo"));
}

TEST(StoreLocation, PrintedLocationsNeverShowAPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://app:s3cret@db.example:5432/ferrovo",
       "postgresql://app:***@db.example:5432/ferrovo"},
      {"postgres://app:s3cret@db.example/ferrovo", "postgres://app:***@db.example/ferrovo"},
      {"postgresql://app@db.example/ferrovo", "postgresql://app@db.example/ferrovo"},
      {"postgresql://db.example/ferrovo", "postgresql://db.example/ferrovo"},
      // An @ or / in the password (unescaped) still hides it whole.
      {"postgresql://app:p@ss/w@db.example/ferrovo", "postgresql://app:***@db.example/ferrovo"},
      {"postgresql://app:s3cret@db.example/ferrovo?sslmode=require&connect_timeout=5",
       "postgresql://app:***@db.example/ferrovo?sslmode=require&connect_timeout=5"},
      {"postgresql://db.example/ferrovo?user=app&password=s3cret&sslmode=require",
       "postgresql://db.example/ferrovo?user=app&password=***&sslmode=require"},
      {"postgresql://db.example/ferrovo?password=s3cret",
       "postgresql://db.example/ferrovo?password=***"},
      {"/tmp/booking.db", "/tmp/booking.db"},
  };
  for (const auto& [location, printed] : cases) {
    SCOPED_TRACE(location);
    EXPECT_EQ(printableLocation(location), printed);
  }
}

TEST(StoreLocation, AnUnreachableDatabaseStopsTheCommandWithoutShowingThePassword) {
  // Port 1 on loopback: nothing listens there.
  const std::string uri = "postgresql://app:hunter2-s3cret@127.0.0.1:1/ferrovo?connect_timeout=5";
  for (const char* command : {"serve", "seed-demo"}) {
    SCOPED_TRACE(command);
    testing::CommandResult result =
        testing::runBookingServer({command, "--db", uri, "--hash-cost", "test"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("cannot connect to the database"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("hunter2-s3cret"), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace ferrovo::store
