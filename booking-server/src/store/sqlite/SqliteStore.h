#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/Store.h"
#include "store/sqlite/Sqlite.h"

namespace ferrovo::store::sqlite {

// The Store on one SQLite file. Each calling thread borrows a connection of its own; writers are
// also serialised in-process so they queue on a mutex instead of polling SQLite's busy handler.
class SqliteStore final : public Store {
 public:
  // Opens (or creates) the database and applies pending migrations.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;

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
  class Lease;
  Lease borrow();
  void giveBack(std::unique_ptr<Connection> connection);

  // Runs `work` on a borrowed connection inside a transaction of `kind`; commits when it returns
  // normally.
  template <class Work>
  auto transact(Transaction::Kind kind, Work&& work);
  // Runs `work` in a read transaction (one consistent snapshot) and returns its result.
  template <class Work>
  auto read(Work&& work);
  // Runs `work` in a write transaction and commits when it returns normally.
  template <class Work>
  auto write(Work&& work);

  std::string path_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex writeMutex_;
};

}  // namespace ferrovo::store::sqlite
