/*
 * Runs start-up in two stages. First the configuration is built on a separate thread with an 8 MiB
 * stack, and that thread is joined. Then the window shell runs on the calling thread with the
 * result. Any failure, whether in creating the thread, building the configuration or running the
 * shell, prints a message and yields kFatalExitStatus.
 */
#include "runHost.hpp"

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

namespace ferrovo::host {
namespace {

struct ConfigJob {
  const std::function<HostConfig()>* build;
  std::optional<HostConfig> config;
  std::string failure;
};

void* buildOnThread(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    // Exceptions are caught here because one escaping a thread function would end the process; the
    // message reaches runHost through job.failure.
    job->config = (*job->build)();
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

int fatal(const std::string& message) {
  std::cerr << message << std::endl;
  return kFatalExitStatus;
}

}  // namespace

int runHost(const StartupSteps& steps) {
  ConfigJob job{&steps.buildConfig, std::nullopt, {}};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kConfigThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = steps.createThread(&thread, &attr, buildOnThread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  }
  pthread_join(thread, nullptr);

  if (!job.config) {
    std::cerr << job.failure << '\n';
    return fatal("failed to create the generated application context");
  }
  try {
    return steps.runShell(*job.config);
  } catch (const std::exception& e) {
    return fatal(std::string("error while running application: ") + e.what());
  }
}

}  // namespace ferrovo::host
