#pragma once

#include <vector>

namespace ferrovo::store {

// One numbered schema step from booking-server/sql/<dialect>/, compiled into the binary.
struct Migration {
  int version;
  const char* name;
  const char* sql;
};

}  // namespace ferrovo::store
