#pragma once

#include <ostream>
#include <string>

#include "domain/Instant.h"

namespace ferrovo::store {
class Store;
}
namespace ferrovo::auth {
class AccountService;
}

namespace ferrovo::seed {

struct DemoAccounts {
  std::string managerPassword;
  std::string customerPassword;
};

inline constexpr const char* kDemoManagerEmail = "manager@ferrovo.test";
inline constexpr const char* kDemoCustomerEmail = "customer@ferrovo.test";

// Fills an empty database with a demonstration railway: a north-south main line of twelve
// stations and a branch to the coast, six trains with coaches of several seat types, a trip of
// each train on each of 28 days from `firstDay` (local dates, UTC+07:00), a manager and a customer
// with two tickets. Returns false, changing nothing, when the database already has stations.
bool seedDemoNetwork(store::Store& store, auth::AccountService& accounts,
                     const DemoAccounts& passwords, domain::Date firstDay, std::ostream& log);

// The demo railway's UTC offset in minutes (Vietnam, UTC+07:00).
inline constexpr int kDemoUtcOffsetMinutes = 7 * 60;

}  // namespace ferrovo::seed
