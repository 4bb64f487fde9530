/*
 * Wraps libpq. Row reads result cells as text and parses integers strictly; Connection opens a
 * session, and run() prepares each distinct statement text once under a generated name, then
 * executes it with bound parameters. Every failure goes through fail(), which throws
 * ConnectionLost when the link is down or the SQLSTATE names a connection problem, and PgError
 * otherwise. Callers can then tell a broken connection, which may be retried on a new one, from a
 * refused statement.
 */
#include "store/postgresql/Pg.h"

#include <charconv>

namespace ferrovo::store::postgresql {

namespace {

// libpq's messages end in a new line and may span several; a log line wants one.
std::string oneLine(const char* text) {
  // A null message becomes an empty string.
  std::string out = text ? text : "";
  for (char& c : out)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Class 08 is a connection exception; 57P01-57P03 are the server shutting down or starting up.
bool isConnectionState(const std::string& state) {
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

// Notices ("extension already exists, skipping") are not for the service's log.
void ignoreNotice(void*, const char*) {}

}  // namespace

std::int64_t Row::integer(int column) const {
  const char* value = PQgetvalue(result_, row_, column);
  std::int64_t number = 0;
  std::string_view text(value, static_cast<std::size_t>(PQgetlength(result_, row_, column)));
  // The whole cell must parse, so "12x" throws instead of giving 12; so does an empty cell, which
  // is how a NULL reads here.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size())
    throw PgError(
        "", "not a whole number in column " + std::to_string(column) + ": " + std::string(text));
  return number;
}

std::optional<std::int64_t> Row::optionalInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

std::string Row::text(int column) const {
  return std::string(PQgetvalue(result_, row_, column),
                     static_cast<std::size_t>(PQgetlength(result_, row_, column)));
}

// PostgreSQL writes a boolean in text form as "t" or "f"; any other first character reads as
// false.
bool Row::boolean(int column) const { return PQgetvalue(result_, row_, column)[0] == 't'; }

Connection::Connection(const std::string& uri) {
  // Ours come first so that the URI's own settings win.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "booking-server", uri.c_str(), nullptr};
  // The final 1 tells libpq to expand the dbname value as a full connection string, so the URI's
  // settings override the two earlier keys.
  conn_ = PQconnectdbParams(keys, values, 1);
  if (conn_ == nullptr) throw ConnectionLost("", "cannot connect to the database: out of memory");
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = "cannot connect to the database: " + oneLine(PQerrorMessage(conn_));
    // The handle is freed here because the destructor does not run when the constructor throws.
    PQfinish(conn_);
    throw ConnectionLost("08001", message);
  }
  PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
}

Connection::~Connection() { PQfinish(conn_); }

void Connection::fail(const PGresult* result, const char* context) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string sqlState = state ? state : "";
  std::string message = std::string(context) + ": " +
                        oneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  // broken() is checked as well, because after a dropped link the error may carry no SQLSTATE at
  // all, for example when libpq returns no result.
  if (broken() || isConnectionState(sqlState)) throw ConnectionLost(sqlState, message);
  throw PgError(sqlState, message);
}

void Connection::execute(const char* sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_, sql), &PQclear);
  auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  // PGRES_TUPLES_OK is accepted because a statement given here may return rows, as migrate's
  // SELECTs do through query but schema texts also may.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get(), "execute");
}

const std::string& Connection::prepared(std::string_view sql, int parameterCount) {
  std::string text(sql);
  auto known = statements_.find(text);
  if (known != statements_.end()) return known->second;
  // Names run s1, s2, and so on, by map size; they stay unique per connection because entries are
  // never removed. Prepared statements live in the server session, so the cache ends with the
  // connection.
  std::string name = "s" + std::to_string(statements_.size() + 1);
  std::unique_ptr<PGresult, decltype(&PQclear)> result(
      PQprepare(conn_, name.c_str(), text.c_str(), parameterCount, nullptr), &PQclear);
  // A failed prepare throws before emplace, so nothing is recorded and the next use tries the same
  // name again.
  if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get(), "prepare");
  return statements_.emplace(std::move(text), std::move(name)).first->second;
}

Rows Connection::run(std::string_view sql, const std::vector<Param>& params) {
  const std::string& name = prepared(sql, static_cast<int>(params.size()));
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    // A null pointer is how libpq receives SQL NULL; libpq reads the lengths only for binary
    // parameters.
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.binary ? 1 : 0);
  }
  PGresult* raw = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                 values.data(), lengths.data(), formats.data(), 0);
  // Wrapped before the status check, so the result is freed even when fail() throws.
  Rows rows(raw);
  auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail(raw, "query");
  return rows;
}

}  // namespace ferrovo::store::postgresql
