#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "store/Store.h"

namespace ferrovo::store {

struct StoreOptions {
  std::size_t poolSize = 8;  // PostgreSQL connections per instance
};

// True for a postgresql:// (or postgres://) URI; anything else names a SQLite file.
bool isPostgresqlUri(std::string_view location);

// The location fit for a log line or a message: a URI's password (in the user part or as a
// `password` parameter) is replaced by ***.
std::string printableLocation(std::string_view location);

// Opens the store `location` names and applies pending migrations.
std::unique_ptr<Store> openStore(const std::string& location, const StoreOptions& options = {});

}  // namespace ferrovo::store
