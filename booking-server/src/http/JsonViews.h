#pragma once

#include <vector>

#include "auth/AccountService.h"
#include "domain/BookingService.h"
#include "domain/Records.h"
#include "http/Json.h"

namespace ferrovo::http {

// How records go on the wire. Scalar members come first, in the order a table should show them;
// instants are ISO-8601 UTC texts, money integer cents, identifiers integers.
Json toJson(const domain::Station& station);
Json toJson(const domain::Train& train);
Json toJson(const domain::Trip& trip);
Json toJson(const domain::SeatOffer& offer);
Json toJson(const domain::Ticket& ticket);
Json toJson(const domain::User& user);
Json toJson(const auth::AuthResult& result);
Json toJson(const domain::RevenueLine& line);

template <class Record>
Json toJson(const std::vector<Record>& records) {
  Json list = Json::array();
  for (const Record& record : records) list.push_back(toJson(record));
  return list;
}

}  // namespace ferrovo::http
