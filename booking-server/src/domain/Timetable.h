#pragma once

#include "domain/Instant.h"

namespace ferrovo::store {
class Store;
}

namespace ferrovo::domain {

// The railway's local time. A travel date (a trip search, a report period) is a calendar day in
// this fixed UTC offset, kept in the database under kTimetableOffsetSetting (default +00:00).
class Timetable {
 public:
  static constexpr const char* kTimetableOffsetSetting = "timetable_utc_offset";

  explicit Timetable(int utcOffsetMinutes) : offsetMinutes_(utcOffsetMinutes) {}
  static Timetable fromStore(store::Store& store);

  // The first instant of a local calendar day.
  Instant startOf(Date day) const;
  Date dateOf(Instant instant) const;

 private:
  int offsetMinutes_;
};

}  // namespace ferrovo::domain
