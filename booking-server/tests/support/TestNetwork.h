#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ApiClient.h"
#include "support/ServerProcess.h"
#include "support/TestDatabase.h"

namespace ferrovo::testing {

using Id = std::int64_t;

inline constexpr const char* kManagerEmail = "manager@example.test";
inline constexpr const char* kManagerPassword = "manager-password-1";
inline constexpr const char* kTripDeparture = "2031-03-10T06:30:00Z";

// A small line made through the API: stations A, B, C, D at 0, 100, 250 and 400 km; train T1
// with coach C1 (4 soft seats) and coach C2 (2 sleepers); one trip of it leaving A at
// kTripDeparture.
struct TestNetwork {
  Id a = 0, b = 0, c = 0, d = 0;
  Id train = 0;
  Id trip = 0;
  std::vector<Id> seats;  // coach C1 seats 1-4, then coach C2 seats 1-2
};

// A real server on a fresh database of the test's backend with a manager account and the test
// network. Suites built on it run on every backend:
//   INSTANTIATE_TEST_SUITE_P(, SomeTest, everyBackend(), backendName);
class ServiceTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts (or restarts) the server on the same database.
  void startServer(const std::vector<std::string>& extraArgs = {});
  void stopServer() { server_.reset(); }

  std::string signIn(const std::string& email, const std::string& password) const;
  // Registers a fresh customer and returns the access token.
  std::string newCustomer(const std::string& name) const;
  Answer book(const std::string& token, Id seat, Id from, Id to, Id trip = 0) const;
  Answer cancel(const std::string& token, Id ticket) const;

  const ApiClient& api() const { return *api_; }

  TempDir dir_;
  std::unique_ptr<TestDatabase> database_;
  std::string db_;  // what --db takes
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<ApiClient> api_;
  std::string managerToken_;
  TestNetwork net_;

 private:
  TestNetwork buildNetwork();
};

}  // namespace ferrovo::testing
