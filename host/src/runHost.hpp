#pragma once

#include <pthread.h>

#include <functional>

#include "HostConfig.hpp"

namespace ferrovo::host {

inline constexpr int kFatalExitStatus = 101;
inline constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;

// The steps of start-up, replaceable so that tests can reach every failure.
struct StartupSteps {
  using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  CreateThread createThread = pthread_create;
  std::function<HostConfig()> buildConfig = buildHostConfig;
  std::function<int(const HostConfig&)> runShell;  // the platform's window shell
};

// Builds the configuration on an 8 MiB thread, then runs the window until it is
// closed. Returns the process exit status: 0, or 101 after a fatal start-up failure.
int runHost(const StartupSteps& steps);

}  // namespace ferrovo::host
