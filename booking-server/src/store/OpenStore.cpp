/*
 * Chooses a storage backend from the location text and makes locations printable without
 * passwords. A location is treated as PostgreSQL by its scheme prefix alone; everything else is
 * opened as a SQLite file.
 */
#include "store/OpenStore.h"

#include "store/postgresql/PostgresStore.h"
#include "store/sqlite/SqliteStore.h"

namespace ferrovo::store {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool isPostgresqlUri(std::string_view location) {
  for (std::string_view scheme : kSchemes)
    if (startsWith(location, scheme)) return true;
  return false;
}

std::string printableLocation(std::string_view location) {
  if (!isPostgresqlUri(location)) return std::string(location);
  // authority is the index just past "://", and the query starts at the first ? after it.
  std::size_t authority = location.find("://") + 3;
  std::size_t queryAt = location.find('?', authority);
  std::string_view beforeQuery = location.substr(0, queryAt);
  std::string out;
  // The user part ends at the last @ before the query: a password with an unescaped @ or / is
  // still hidden whole.
  std::size_t at = beforeQuery.rfind('@');
  if (at != std::string_view::npos && at > authority) {
    std::string_view user = beforeQuery.substr(authority, at - authority);
    std::size_t colon = user.find(':');
    out = std::string(location.substr(0, authority));
    out += colon == std::string_view::npos ? std::string(user)
                                           : std::string(user.substr(0, colon)) + ":***";
    out += beforeQuery.substr(at);
  } else {
    out = std::string(beforeQuery);
  }
  if (queryAt == std::string_view::npos) return out;
  // Parameters: any password=... value is hidden too.
  std::string_view query = location.substr(queryAt + 1);
  out += '?';
  bool first = true;
  // Each &-separated pair is copied unchanged except one keyed password:
  // "?sslmode=require&password=x" becomes "?sslmode=require&password=***".
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (!first) out += '&';
    first = false;
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == "password") {
      out += "password=***";
    } else {
      out += pair;
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return out;
}

std::unique_ptr<Store> openStore(const std::string& location, const StoreOptions& options) {
  if (isPostgresqlUri(location)) {
    postgresql::PostgresStore::Options pg;
    pg.poolSize = options.poolSize;
    return std::make_unique<postgresql::PostgresStore>(location, pg);
  }
  // Any location without a PostgreSQL scheme goes to SqliteStore, and the pool size is then not
  // used.
  return std::make_unique<sqlite::SqliteStore>(location);
}

}  // namespace ferrovo::store
