/*
 * Converts between instants and local calendar days at a fixed UTC offset, which fromStore reads
 * from a store setting: a missing setting gives 0, and an unparsable one throws. At +420 minutes,
 * startOf puts a day's local midnight at 17:00 UTC of the day before.
 */
#include "domain/Timetable.h"

#include <stdexcept>

#include "store/Store.h"

namespace ferrovo::domain {

Timetable Timetable::fromStore(store::Store& store) {
  auto text = store.setting(kTimetableOffsetSetting);
  if (!text) return Timetable(0);
  auto offset = parseUtcOffset(*text);
  if (!offset) throw std::runtime_error("the stored timetable offset is not ±HH:MM: " + *text);
  return Timetable(*offset);
}

Instant Timetable::startOf(Date day) const {
  return Instant{day} - std::chrono::minutes{offsetMinutes_};
}

Date Timetable::dateOf(Instant instant) const {
  return std::chrono::floor<std::chrono::days>(instant + std::chrono::minutes{offsetMinutes_});
}

}  // namespace ferrovo::domain
