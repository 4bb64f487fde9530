/*
 * Exercises CredentialStore's asynchronous get, set and remove calls through a helper that drives
 * the default GLib main context until each callback fires. The first test expects a working secret
 * store. Values survive into a second store built with the same name, memoryOnly stays false and
 * stderr stays empty. The second test builds the store with a 2s argument and expects it to fall
 * back to memory. It must print exactly one "warning" and never echo the token.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "credentials/CredentialStore.hpp"

using namespace ferrovo::host;
using namespace std::chrono_literals;

namespace {

// What a store callback reported: the value for get, and error text for set and remove, where an
// empty string means success.
struct Outcome {
  std::optional<std::string> value;
  std::string error;
};

// Runs one store call to completion on the default main context.
template <typename Call>
Outcome await(Call call) {
  // Stays empty until the callback runs, so a callback invoked synchronously inside call ends the
  // wait before any iteration.
  std::optional<Outcome> outcome;
  call([&](std::optional<std::string> value, std::string error) {
    outcome = Outcome{std::move(value), std::move(error)};
  });
  // The 20-second cap turns a store that never answers into a "no answer" failure instead of a
  // hang; each iteration may block until some source is dispatched.
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!outcome && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (!outcome) ADD_FAILURE() << "no answer";
  // On timeout a default Outcome is returned (nullopt value, empty error), so the caller's own
  // expectation is checked against that too.
  return outcome.value_or(Outcome{});
}

// A distinctive value, so the second test can search captured stderr for it.
constexpr const char* kToken = "tok-3f9a2c71b0e84d5f";

}  // namespace

TEST(SecretService, SetGetReplaceDelete) {
  testing::internal::CaptureStderr();
  CredentialStore store("dev.ferrovo.test");
  EXPECT_EQ(await([&](auto done) { store.get(done); }).value, std::nullopt);
  EXPECT_EQ(await([&](auto done) { store.set(kToken, done); }).error, "");
  EXPECT_EQ(await([&](auto done) { store.get(done); }).value, kToken);

  // A second store (a restart) finds the same token.
  CredentialStore again("dev.ferrovo.test");
  EXPECT_EQ(await([&](auto done) { again.get(done); }).value, kToken);

  EXPECT_EQ(await([&](auto done) { store.set("replacement", done); }).error, "");
  EXPECT_EQ(await([&](auto done) { again.get(done); }).value, "replacement");
  EXPECT_EQ(await([&](auto done) { store.remove(done); }).error, "");
  EXPECT_EQ(await([&](auto done) { again.get(done); }).value, std::nullopt);
  EXPECT_FALSE(store.memoryOnly());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(NoSecretService, KeepsTheTokenInMemoryAndWarnsOnceWithoutIt) {
  testing::internal::CaptureStderr();
  CredentialStore store("dev.ferrovo.test", 2s);
  EXPECT_EQ(await([&](auto done) { store.get(done); }).value, std::nullopt);
  EXPECT_EQ(await([&](auto done) { store.set(kToken, done); }).error, "");
  EXPECT_EQ(await([&](auto done) { store.get(done); }).value, kToken);
  EXPECT_EQ(await([&](auto done) { store.remove(done); }).error, "");
  EXPECT_EQ(await([&](auto done) { store.get(done); }).value, std::nullopt);
  EXPECT_TRUE(store.memoryOnly());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find(kToken), std::string::npos);
  EXPECT_NE(err.find("warning"), std::string::npos);
  EXPECT_EQ(err.find("warning"), err.rfind("warning")) << err;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
