#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace ferrovo::testing {

// A private temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct CommandResult {
  int exitStatus = -1;
  std::string output;  // standard output and standard error together
};

// Runs the real booking-server binary with `args`, feeding `input` to its standard input.
CommandResult runBookingServer(const std::vector<std::string>& args, const std::string& input = "");

// The real `booking-server serve` as a child process on a free loopback port. Its log goes to
// `logPath`. The destructor stops it with SIGTERM.
class ServerProcess {
 public:
  ServerProcess(const std::string& dbPath, const std::string& logPath,
                std::vector<std::string> extraArgs = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  // SIGKILL: the process dies at once, with no chance to flush or close anything.
  void killHard();

 private:
  void reap();

  pid_t pid_ = -1;
  int port_ = -1;
  std::thread reader_;
};

}  // namespace ferrovo::testing
