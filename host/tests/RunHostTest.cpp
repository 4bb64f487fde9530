/*
 * Drives runHost through StartupSteps, replacing thread creation, configuration building and the
 * shell with test lambdas, then checks the exit status and the exact stderr text. A refused
 * thread, a throwing buildConfig and a throwing runShell each lead to status 101 and a specific
 * message. A refused thread also means runShell never runs. A further test checks that buildConfig
 * runs on a thread other than the caller's, with an 8 MiB stack, and that its result reaches
 * runShell. The last test pins the fixed values returned by buildHostConfig.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <regex>
#include <stdexcept>

#include "runHost.hpp"

using namespace ferrovo::host;

namespace {

// Has pthread_create's signature but starts nothing and returns EAGAIN, whose strerror text under
// glibc is the "Resource temporarily unavailable" expected below.
int refuseThread(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

struct HostRun {
  int status;
  std::string err;
};

// Stderr is captured only around runHost, so each message comparison sees runHost's output alone.
HostRun run(const StartupSteps& steps) {
  testing::internal::CaptureStderr();
  int status = runHost(steps);
  return {status, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(RunHost, ThreadThatCannotBeCreatedIsFatal) {
  StartupSteps steps;
  steps.createThread = refuseThread;
  bool shellRan = false;
  // The comma expression records that the shell was reached and still returns 0 as its status.
  steps.runShell = [&](const HostConfig&) { return shellRan = true, 0; };
  HostRun r = run(steps);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "unable to create thread with 8MiB stack: Resource temporarily unavailable\n");
  EXPECT_FALSE(shellRan);
}

TEST(RunHost, FailedConfigurationIsFatalWithItsOwnMessageFirst) {
  StartupSteps steps;
  steps.buildConfig = []() -> HostConfig { throw std::runtime_error("bundle is damaged"); };
  steps.runShell = [](const HostConfig&) { return 0; };
  HostRun r = run(steps);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "bundle is damaged\nfailed to create the generated application context\n");
}

TEST(RunHost, ShellFailureIsFatal) {
  StartupSteps steps;
  steps.runShell = [](const HostConfig&) -> int {
    throw std::runtime_error("cannot open display");
  };
  HostRun r = run(steps);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "error while running application: cannot open display\n");
}

// The configuration is built off the main thread, on an 8 MiB stack, and handed over whole.
TEST(RunHost, BuildsTheConfigurationOnAnEightMebibyteThread) {
  const pthread_t mainThread = pthread_self();
  std::size_t stack = 0;
  bool onOtherThread = false;
  StartupSteps steps;
  steps.buildConfig = [&] {
    pthread_attr_t attr;
    // pthread_getattr_np, a GNU extension, reports the running thread's real stack size, which is
    // compared with 8388608 bytes below.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    onOtherThread = !pthread_equal(pthread_self(), mainThread);
    return buildHostConfig();
  };
  std::string title;
  steps.runShell = [&](const HostConfig& config) {
    // Reading a field proves the configuration built on the other thread arrives in runShell; at
    // throws if the window list is empty.
    title = config.windows.at(0).title;
    return 0;
  };
  HostRun r = run(steps);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(onOtherThread);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_EQ(title, "Ferrovo");
}

TEST(HostConfig, FixedValues) {
  HostConfig config = buildHostConfig();
  EXPECT_EQ(config.productName, "Ferrovo");
  EXPECT_EQ(config.version, "0.1.0");
  // The identifier must be two runs of lowercase letters joined by a single dot.
  EXPECT_TRUE(std::regex_match(config.identifier, std::regex("[a-z]+\\.[a-z]+")));
  ASSERT_EQ(config.windows.size(), 1u);
  const WindowSettings& main = config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.startPath, "/");
  EXPECT_EQ(main.innerWidth, 800.0);
  EXPECT_EQ(main.innerHeight, 600.0);
  EXPECT_FALSE(main.position);
  EXPECT_TRUE(main.resizable);
  EXPECT_FALSE(main.zoomHotkeysEnabled);
  EXPECT_FALSE(main.incognito);
  EXPECT_FALSE(config.contentSecurityPolicy);
  // 4096 bytes is 32 × 32 pixels × 4 RGBA bytes.
  EXPECT_EQ(config.windowIcon.rgba.size(), 4096u);
  EXPECT_EQ(config.windowIcon.width, 32);
  ASSERT_NE(config.bundle, nullptr);
  EXPECT_NE(config.bundle->find("/index.html"), nullptr);
  // The icon is drawn: some pixels are opaque, the corners are transparent.
  EXPECT_EQ(config.windowIcon.rgba[3], 0);
  // Byte 3 is the alpha of the top-left pixel; (16 * 32 + 16) * 4 + 3 = 2115 is the alpha of pixel
  // (16, 16), near the centre.
  EXPECT_EQ(config.windowIcon.rgba[(16 * 32 + 16) * 4 + 3], 255);
}
