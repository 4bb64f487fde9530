#include "store/sqlite/Sqlite.h"

#include <string>

#include "domain/Text.h"

namespace ferrovo::store::sqlite {

namespace {

// With no handle, only the primary code can be described.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& context) {
  std::string message = context + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  throw SqliteError(db ? sqlite3_extended_errcode(db) : code, message);
}

void check(sqlite3* db, int code, const char* context) {
  if (code != SQLITE_OK) fail(db, code, context);
}

// fold_case(text): the same case folding the service applies to search texts.
void foldCaseFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // NULL in gives NULL out rather than the folding of an empty string.
  const unsigned char* text = sqlite3_value_text(args[0]);
  if (text == nullptr) {
    sqlite3_result_null(context);
    return;
  }
  std::string folded = domain::foldCase(
      std::string_view(reinterpret_cast<const char*>(text), sqlite3_value_bytes(args[0])));
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since `folded` dies on return.
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), stmt_(nullptr) {
  check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr),
        "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  // Cleared so the moved-from destructor finalizes null, which SQLite treats as a no-op.
  other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  check(db_,
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT),
        "bind");
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  check(db_, value ? sqlite3_bind_int64(stmt_, index, *value) : sqlite3_bind_null(stmt_, index),
        "bind");
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  check(db_,
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT),
        "bind");
  return *this;
}

bool Statement::step() {
  int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Any other code, such as SQLITE_BUSY after the busy timeout, throws; fail never returns.
  fail(db_, code, "step");
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // Resets every parameter to NULL so a reused statement carries no earlier values.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  // A NULL column and stored empty text both read as an empty string here.
  if (value == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(value), sqlite3_column_bytes(stmt_, column));
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(stmt_, column);
}

Connection::Connection(const std::string& path) {
  // NOMUTEX leaves out SQLite's per-connection mutex, so one Connection must be used by one thread
  // at a time.
  int code =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    std::string message =
        "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    // open can allocate a handle even when it fails, so it is closed here.
    sqlite3_close(db_);
    throw SqliteError(code, message);
  }
  // Extended codes let callers tell, say, a unique violation from other constraint failures.
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to ten seconds for another connection's lock before a call fails with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 10000);
  try {
    // Every commit is synced to disk before it is reported, so a crash of the process or of
    // the machine loses no acknowledged booking.
    execute(
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"
        "PRAGMA trusted_schema = OFF;");
    check(db_,
          sqlite3_create_function_v2(db_, "fold_case", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                     nullptr, foldCaseFunction, nullptr, nullptr, nullptr),
          "register fold_case");
  } catch (...) {
    // A throwing constructor skips the destructor, so the handle is closed here.
    sqlite3_close(db_);
    throw;
  }
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::execute(const std::string& sql) {
  char* error = nullptr;
  int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(code);
    // The message is allocated by SQLite and must be released with sqlite3_free.
    sqlite3_free(error);
    throw SqliteError(sqlite3_extended_errcode(db_), message);
  }
}

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
  // BEGIN IMMEDIATE takes the write lock at once, so a writer waits at the start instead of
  // failing mid-transaction on a lock upgrade.
  connection_.execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // A commit that threw leaves open_ set, so a rollback is still attempted.
  if (open_) {
    try {
      connection_.execute("ROLLBACK");
    } catch (...) {
      // The transaction is gone either way; nothing more can be done here.
    }
  }
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  // Cleared only after COMMIT succeeds.
  open_ = false;
}

}  // namespace ferrovo::store::sqlite
