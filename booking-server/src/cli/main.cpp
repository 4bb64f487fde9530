#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Commands.h"

// Dispatches on the first word and passes the remaining words to that command. No arguments prints
// the overview to standard error with status 2, and a help word prints it to standard output with
// status 0.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(ferrovo::cli::overviewUsage(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "serve") return ferrovo::cli::runServe(args);
  if (command == "seed-demo") return ferrovo::cli::runSeedDemo(args);
  if (command == "create-manager") return ferrovo::cli::runCreateManager(args);
  // An unrecognised command is treated like a usage mistake: status 2, followed by the overview.
  std::fprintf(stderr, "booking-server: unknown command \"%s\"\n\n%s", command.c_str(),
               ferrovo::cli::overviewUsage());
  return 2;
}
