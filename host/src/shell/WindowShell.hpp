#pragma once

#include <stdexcept>

#include "HostConfig.hpp"

namespace ferrovo::host {

// Raised when the window, its web view or the event loop cannot be set up.
class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens the configured window with its web view serving the app origin and runs
// the event loop until the window is closed. Returns the exit status (0).
// One backend per platform implements it (shell/gtk on Linux).
int runWindowShell(const HostConfig& config);

}  // namespace ferrovo::host
