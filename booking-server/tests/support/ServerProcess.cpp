#include "support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace ferrovo::testing {

namespace {

// fork + exec of the binary with stdout and stderr on one pipe (and stdin on another, if asked).
pid_t spawn(const std::vector<std::string>& args, int* outputFd, int* inputFd) {
  // Everything the child needs is made before fork: it may only call async-signal-safe functions.
  std::string binary = BOOKING_SERVER_BINARY;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  int in[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  *outputFd = out[0];
  if (inputFd) {
    *inputFd = in[1];
  } else {
    ::close(in[1]);
  }
  return pid;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "booking-server-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CommandResult runBookingServer(const std::vector<std::string>& args, const std::string& input) {
  int outputFd = -1;
  int inputFd = -1;
  pid_t pid = spawn(args, &outputFd, &inputFd);
  if (!input.empty()) {
    ssize_t written = ::write(inputFd, input.data(), input.size());
    (void)written;
  }
  ::close(inputFd);
  CommandResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(outputFd, buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, n);
  ::close(outputFd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ServerProcess::ServerProcess(const std::string& dbPath, const std::string& logPath,
                             std::vector<std::string> extraArgs) {
  std::vector<std::string> args = {"serve",       "--db",        dbPath, "--listen",
                                   "127.0.0.1:0", "--hash-cost", "test"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  int outputFd = -1;
  pid_ = spawn(args, &outputFd, nullptr);

  // The reader copies the log to a file and reports the port from the "listening on" line.
  auto portPromise = std::make_shared<std::promise<int>>();
  std::future<int> portFuture = portPromise->get_future();
  reader_ = std::thread([outputFd, logPath, portPromise] {
    FILE* log = std::fopen(logPath.c_str(), "a");
    std::string pending;
    bool reported = false;
    char buffer[4096];
    for (ssize_t n; (n = ::read(outputFd, buffer, sizeof buffer)) > 0;) {
      if (log) std::fwrite(buffer, 1, n, log);
      if (reported) continue;
      pending.append(buffer, n);
      const std::string marker = "listening on http://127.0.0.1:";
      auto at = pending.find(marker);
      if (at != std::string::npos && pending.find("/api", at) != std::string::npos) {
        portPromise->set_value(std::atoi(pending.c_str() + at + marker.size()));
        reported = true;
      }
    }
    if (!reported) portPromise->set_value(-1);
    if (log) std::fclose(log);
    ::close(outputFd);
  });
  if (portFuture.wait_for(std::chrono::seconds(15)) != std::future_status::ready) {
    killHard();
    throw std::runtime_error("booking-server did not start; see " + logPath);
  }
  port_ = portFuture.get();
  if (port_ <= 0) {
    reap();
    throw std::runtime_error("booking-server did not start; see " + logPath);
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
  reap();
}

void ServerProcess::killHard() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  reap();
}

void ServerProcess::reap() {
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
}

}  // namespace ferrovo::testing
