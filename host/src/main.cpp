#include "runHost.hpp"
#include "shell/WindowShell.hpp"

// The program takes no arguments and reads no settings of its own.
int main() {
  ferrovo::host::StartupSteps steps;
  steps.runShell = ferrovo::host::runWindowShell;
  return ferrovo::host::runHost(steps);
}
