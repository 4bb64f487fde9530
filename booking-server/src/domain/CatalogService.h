#pragma once

#include <string_view>
#include <vector>

#include "domain/Records.h"

namespace ferrovo::store {
class Store;
}

namespace ferrovo::domain {

// Stations, trains and trips: reading for everyone signed in, changes for managers.
// Inputs are checked and trimmed here before they reach the store.
class CatalogService {
 public:
  explicit CatalogService(store::Store& store) : store_(store) {}

  // Stations whose name or code contains the query, ignoring case; all when it is blank.
  std::vector<Station> findStations(std::string_view query);
  Station station(Id id);
  Station createStation(const StationInput& input);
  Station updateStation(Id id, const StationInput& input);
  void deleteStation(Id id);

  std::vector<Train> trains();
  Train train(Id id);
  Train createTrain(const TrainInput& input);
  Train updateTrain(Id id, const TrainInput& input);
  void deleteTrain(Id id);

  std::vector<Trip> trips();
  Trip trip(Id id);
  Trip createTrip(const TripInput& input);
  Trip updateTrip(Id id, const TripInput& input);
  void deleteTrip(Id id);

 private:
  store::Store& store_;
};

}  // namespace ferrovo::domain
