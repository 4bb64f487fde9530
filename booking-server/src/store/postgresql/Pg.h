#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ferrovo::store::postgresql {

// A failed PostgreSQL call, with its SQLSTATE (empty when the server sent none).
class PgError : public std::runtime_error {
 public:
  PgError(std::string sqlState, const std::string& message)
      : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
  const std::string& sqlState() const { return sqlState_; }
  bool isUniqueViolation() const { return sqlState_ == "23505"; }
  bool isExclusionViolation() const { return sqlState_ == "23P01"; }
  // A serialization failure or a deadlock: the server rolled the transaction back, and running
  // it again may well succeed.
  bool isTransient() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

 private:
  std::string sqlState_;
};

// The connection could not be made or broke (server restarted, backend ended, network gone).
// Whatever transaction it had open is gone with it.
class ConnectionLost : public PgError {
 public:
  using PgError::PgError;
};

// A bytea parameter, sent in binary.
struct Bytes {
  std::string_view data;
};

// One parameter in libpq's text format (or binary, for bytea); no value is SQL NULL.
struct Param {
  std::optional<std::string> value;
  bool binary = false;
};

inline Param toParam(std::int64_t value) { return Param{std::to_string(value)}; }
inline Param toParam(int value) { return Param{std::to_string(value)}; }
inline Param toParam(std::string_view value) { return Param{std::string(value)}; }
inline Param toParam(const std::string& value) { return Param{value}; }
inline Param toParam(const char* value) { return Param{std::string(value)}; }
inline Param toParam(const std::optional<std::int64_t>& value) {
  if (!value) return Param{};
  return toParam(*value);
}
inline Param toParam(Bytes bytes) { return Param{std::string(bytes.data), true}; }

// One row of a result; columns are numbered from 0.
class Row {
 public:
  Row(const PGresult* result, int row) : result_(result), row_(row) {}
  bool isNull(int column) const { return PQgetisnull(result_, row_, column) != 0; }
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;
  std::string text(int column) const;
  bool boolean(int column) const;

 private:
  const PGresult* result_;
  int row_;
};

// The rows a statement returned.
class Rows {
 public:
  explicit Rows(PGresult* result) : result_(result, &PQclear) {}

  int size() const { return PQntuples(result_.get()); }
  bool empty() const { return size() == 0; }
  Row operator[](int row) const { return Row(result_.get(), row); }
  Row front() const { return (*this)[0]; }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Row;
    using difference_type = int;
    iterator(const PGresult* result, int row) : result_(result), row_(row) {}
    Row operator*() const { return Row(result_, row_); }
    iterator& operator++() {
      ++row_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return row_ != other.row_; }

   private:
    const PGresult* result_;
    int row_;
  };
  iterator begin() const { return iterator(result_.get(), 0); }
  iterator end() const { return iterator(result_.get(), size()); }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// One connection. Each statement text is prepared on it the first time it is used, and run by
// name from then on; parameters are always bound, never spliced into the text.
class Connection {
 public:
  // `uri` is a postgresql:// URI. Throws ConnectionLost when no connection can be made.
  explicit Connection(const std::string& uri);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  template <class... Args>
  Rows query(std::string_view sql, const Args&... args) {
    return run(sql, std::vector<Param>{toParam(args)...});
  }
  // Statements without parameters: transaction control and schema (several may be given).
  void execute(const char* sql);

  // True once the connection is known to be broken.
  bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  // True outside any transaction block.
  bool idle() const { return PQtransactionStatus(conn_) == PQTRANS_IDLE; }

 private:
  Rows run(std::string_view sql, const std::vector<Param>& params);
  [[noreturn]] void fail(const PGresult* result, const char* context);
  const std::string& prepared(std::string_view sql, int parameterCount);

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // text -> prepared name
};

}  // namespace ferrovo::store::postgresql
