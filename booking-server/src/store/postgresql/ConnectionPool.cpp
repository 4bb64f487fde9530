/*
 * Hands out up to size_ connections, reusing idle ones and opening new ones only when none is
 * idle. open_ counts idle plus borrowed connections; every path that opens or closes one changes
 * it under mutex_ and then wakes a waiter on freed_. Leases come back through giveBack, which
 * keeps a connection only if it is healthy and outside a transaction.
 */
#include "store/postgresql/ConnectionPool.h"

#include "store/Store.h"

namespace ferrovo::store::postgresql {

ConnectionPool::ConnectionPool(std::string uri, std::size_t size, std::chrono::milliseconds maxWait)
    : uri_(std::move(uri)), size_(size), maxWait_(maxWait) {}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease ConnectionPool::borrow() {
  {
    std::unique_lock lock(mutex_);
    // The predicate is checked again on every wake, so a spurious wake or a lost race only waits
    // out the rest of the time; false means maxWait_ passed with all size_ connections busy.
    bool ready = freed_.wait_for(lock, maxWait_, [&] { return !idle_.empty() || open_ < size_; });
    if (!ready)
      throw StoreUnavailable("no database connection came free within " +
                             std::to_string(maxWait_.count()) + " ms");
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
    // The slot is taken before unlocking, so concurrent borrowers cannot open more than size_
    // while this one connects.
    ++open_;
  }
  // Connecting takes a round trip or more; other threads need not wait for it.
  try {
    return Lease(*this, std::make_unique<Connection>(uri_));
  } catch (const PgError& e) {
    {
      std::lock_guard lock(mutex_);
      // Gives the reserved slot back, so a waiter can try to open a connection in its place.
      --open_;
    }
    freed_.notify_one();
    throw StoreUnavailable(e.what());
  }
}

void ConnectionPool::closeIdle() {
  std::vector<std::unique_ptr<Connection>> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(idle_);
    // The connections are closed when `closing` goes out of scope, after the lock is released.
    open_ -= closing.size();
  }
  freed_.notify_all();
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> connection) {
  if (!connection) return;
  // A connection left inside a transaction would carry that transaction into the next lease, so it
  // is closed instead.
  if (connection->broken() || !connection->idle()) {
    close(std::move(connection));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  freed_.notify_one();
}

void ConnectionPool::close(std::unique_ptr<Connection> connection) {
  if (!connection) return;
  connection.reset();
  {
    std::lock_guard lock(mutex_);
    --open_;
  }
  freed_.notify_one();
}

}  // namespace ferrovo::store::postgresql
