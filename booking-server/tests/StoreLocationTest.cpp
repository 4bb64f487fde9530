// --db names a SQLite file or a PostgreSQL URI; a URI is printed without its password.
#include <gtest/gtest.h>

#include "store/OpenStore.h"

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

}  // namespace
}  // namespace ferrovo::store
