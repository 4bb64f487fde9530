#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "store/Store.h"
#include "store/postgresql/ConnectionPool.h"

namespace ferrovo::store::postgresql {

// The Store on a PostgreSQL database that any number of service instances may share. Nothing
// that matters between requests stays in this process: every check that guards a write runs in
// the database, in the write's own transaction, and double booking is refused by an exclusion
// constraint over (trip, seat, stop range).
class PostgresStore final : public Store {
 public:
  struct Options {
    std::size_t poolSize = 8;
    std::chrono::milliseconds maxWait{10000};  // for a free connection
  };

  // Connects, and applies pending migrations. Throws StoreUnavailable when the database cannot
  // be reached.
  PostgresStore(const std::string& uri, Options options);
  ~PostgresStore() override;

  std::optional<std::string> setting(const std::string& name) override;
  void putSetting(const std::string& name, const std::string& value) override;

  std::vector<domain::Station> listStations(std::string_view foldedQuery) override;
  std::optional<domain::Station> findStation(Id id) override;
  domain::Station createStation(const domain::StationInput& input) override;
  domain::Station updateStation(Id id, const domain::StationInput& input) override;
  void deleteStation(Id id) override;

  std::vector<domain::Train> listTrains() override;
  std::optional<domain::Train> findTrain(Id id) override;
  domain::Train createTrain(const domain::TrainInput& input) override;
  domain::Train updateTrain(Id id, const domain::TrainInput& input) override;
  void deleteTrain(Id id) override;

  std::vector<domain::Trip> listTrips() override;
  std::optional<domain::Trip> findTrip(Id id) override;
  std::vector<domain::Trip> searchTrips(Id fromStation, Id toStation, Instant departsFrom,
                                        Instant departsBefore) override;
  domain::Trip createTrip(const domain::TripInput& input) override;
  domain::Trip updateTrip(Id id, const domain::TripInput& input) override;
  void deleteTrip(Id id) override;

  std::vector<domain::SeatState> seatsForStretch(Id tripId, int fromStop, int toStop) override;
  domain::Ticket bookTicket(const domain::NewTicket& ticket) override;
  domain::Ticket cancelTicket(Id ticketId, Id userId, Instant at) override;
  std::vector<domain::Ticket> ticketsOfUser(Id userId) override;

  std::vector<domain::User> listUsers() override;
  std::optional<domain::User> findUser(Id id) override;
  std::optional<domain::Credentials> findCredentials(std::string_view email) override;
  domain::User createUser(const domain::UserInput& input, const std::string& passwordHash,
                          Instant createdAt) override;
  domain::User updateUser(Id id, const domain::UserInput& input,
                          const std::optional<std::string>& passwordHash,
                          const std::string& keepSession) override;
  void deleteUser(Id id) override;

  void createSession(const std::string& tokenHash, Id userId, Instant createdAt,
                     Instant expiresAt) override;
  std::optional<domain::User> userForSession(const std::string& tokenHash, Instant now) override;

  std::vector<domain::RevenueRow> trainRevenue(Instant departsFrom, Instant departsBefore) override;

 private:
  // Runs `work` on a pooled connection inside `begin` ... COMMIT (or, with no `begin`, as one
  // statement on its own). A connection lost before COMMIT was sent, a serialization failure or
  // a deadlock runs the work again from the start: the server has rolled it back, so nothing is
  // done twice.
  template <class Work>
  auto transact(const char* begin, Work&& work);
  // One statement: needs no transaction block.
  template <class Work>
  auto single(Work&& work) {
    return transact(nullptr, std::forward<Work>(work));
  }
  // Several reads that must agree with each other: one snapshot.
  template <class Work>
  auto read(Work&& work);
  // Checks and the writes that depend on them. Read committed, with the rows a check relies on
  // locked first, keeps these short and free of retries in the common case.
  template <class Work>
  auto write(Work&& work);

  ConnectionPool pool_;
};

}  // namespace ferrovo::store::postgresql
