#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/postgresql/Pg.h"

namespace ferrovo::store::postgresql {

// A few connections per service instance, opened when first needed and kept for reuse (with
// the statements prepared on them). A caller waits while all are busy.
class ConnectionPool {
 public:
  ConnectionPool(std::string uri, std::size_t size, std::chrono::milliseconds maxWait);
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // A borrowed connection; it goes back to the pool when the lease ends, unless it is broken or
  // left inside a transaction.
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() { pool_.giveBack(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() { return *connection_; }
    // Closes the connection instead of returning it.
    void discard() { pool_.close(std::move(connection_)); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Connection> connection_;
  };

  // Throws StoreUnavailable when no connection can be opened, or none comes free in time.
  Lease borrow();
  // Closes every idle connection: after one was found broken, its siblings most likely broke
  // with it (the server restarted), and fresh ones are cheaper than failed requests.
  void closeIdle();

 private:
  void giveBack(std::unique_ptr<Connection> connection);
  void close(std::unique_ptr<Connection> connection);

  const std::string uri_;
  const std::size_t size_;
  const std::chrono::milliseconds maxWait_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;  // idle and borrowed
};

}  // namespace ferrovo::store::postgresql
