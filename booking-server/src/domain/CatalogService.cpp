/*
 * Puts length limits and trimming in front of the store for the catalog. Each checked overload
 * builds a cleaned copy of its input, and each create or update passes only that copy on. Reads
 * return what the store finds, and single lookups turn an absent record into NotFound.
 */
#include "domain/CatalogService.h"

#include "domain/Errors.h"
#include "domain/Rules.h"
#include "domain/Text.h"
#include "domain/Validation.h"
#include "store/Store.h"

namespace ferrovo::domain {

namespace {

// Code and name must be non-empty; the other fields may be empty. The numbers are the most
// characters each may keep.
StationInput checked(const StationInput& in) {
  return StationInput{requiredText(in.code, "code", 32), requiredText(in.name, "name", 200),
                      optionalText(in.phone, "phone", 50), optionalText(in.address, "address", 500),
                      optionalText(in.description, "description", 4000)};
}

TrainInput checked(const TrainInput& in) {
  // coaches starts empty and is filled only when the input had coaches, so a train update without
  // them leaves the stored coaches alone.
  TrainInput out{requiredText(in.code, "code", 32), requiredText(in.name, "name", 200),
                 std::nullopt, in.route};
  if (in.coaches) {
    out.coaches.emplace();
    // Each coach code and seat type is trimmed; seatCount is passed through unchanged and judged
    // by checkCoaches.
    for (const CoachSpec& coach : *in.coaches) {
      out.coaches->push_back(CoachSpec{optionalText(coach.code, "coach code", 16),
                                       optionalText(coach.seatType, "seatType", 50),
                                       coach.seatCount});
    }
    // The coaches are checked after cleaning, so the rules see the trimmed codes.
    checkCoaches(*out.coaches);
  }
  // The route is copied unchanged and only checked; its station ids are not looked up here.
  if (out.route) checkRoute(*out.route);
  return out;
}

TripInput checked(const TripInput& in) {
  // A zero or negative train id is refused before the code is looked at. Whether the train exists
  // is left to the store.
  if (in.trainId <= 0) badRequest("trainId must be a positive integer");
  return TripInput{requiredText(in.code, "code", 64), in.trainId, in.departure};
}

}  // namespace

std::vector<Station> CatalogService::findStations(std::string_view query) {
  // The query is trimmed and case-folded before the store compares it, so "  Hue " and "hue" look
  // for the same text.
  return store_.listStations(foldCase(trimWhiteSpace(query)));
}

Station CatalogService::station(Id id) { return existing(store_.findStation(id), "Station", id); }

Station CatalogService::createStation(const StationInput& input) {
  return store_.createStation(checked(input));
}

Station CatalogService::updateStation(Id id, const StationInput& input) {
  return store_.updateStation(id, checked(input));
}

// No existence check happens here; what a missing or still-referenced station leads to is up to
// the store.
void CatalogService::deleteStation(Id id) { store_.deleteStation(id); }

std::vector<Train> CatalogService::trains() { return store_.listTrains(); }

Train CatalogService::train(Id id) { return existing(store_.findTrain(id), "Train", id); }

Train CatalogService::createTrain(const TrainInput& input) {
  return store_.createTrain(checked(input));
}

Train CatalogService::updateTrain(Id id, const TrainInput& input) {
  return store_.updateTrain(id, checked(input));
}

void CatalogService::deleteTrain(Id id) { store_.deleteTrain(id); }

std::vector<Trip> CatalogService::trips() { return store_.listTrips(); }

Trip CatalogService::trip(Id id) { return existing(store_.findTrip(id), "Trip", id); }

Trip CatalogService::createTrip(const TripInput& input) {
  return store_.createTrip(checked(input));
}

Trip CatalogService::updateTrip(Id id, const TripInput& input) {
  return store_.updateTrip(id, checked(input));
}

void CatalogService::deleteTrip(Id id) { store_.deleteTrip(id); }

}  // namespace ferrovo::domain
