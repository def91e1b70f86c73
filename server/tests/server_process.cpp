#include "server/tests/server_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace orchard::server::testing {
namespace {

// The argument vector is made before the fork: the child of a process with threads calls only what is safe
// there until it execs.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> arguments) : strings_(std::move(arguments)) {
    pointers_.push_back(const_cast<char*>(ORCHARD_SCORE_SERVER_BINARY));
    for (std::string& argument : strings_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  [[noreturn]] void Exec() {
    ::execv(ORCHARD_SCORE_SERVER_BINARY, pointers_.data());
    ::_exit(127);
  }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& dataDir, const std::string& accessLog,
                             const std::vector<std::string>& extraArguments) {
  // The rise limit off: test posters climb levels far faster than the game can be played.
  std::vector<std::string> arguments = {"--data-dir", dataDir.string(), "--port", "0", "--access-log", accessLog,
                                        "--workers", "2", "--rate", "0", "--seconds-per-level", "0"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  Arguments program(std::move(arguments));
  int pipeEnds[2];
  // Close-on-exec, so no other child started meanwhile keeps this pipe open past this program's end.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipeEnds[1], 2);
    program.Exec();
  }
  ::close(pipeEnds[1]);
  // A line says where it listens: "orchard-score-server: serving on 127.0.0.1:PORT (...)"; warnings may
  // come before it.
  std::string line;
  for (bool ended = false; !ended && line.find("serving on") == std::string::npos;) {
    line.clear();
    char c = 0;
    while (!(ended = ::read(pipeEnds[0], &c, 1) != 1) && c != '\n') line += c;
    output_ += line + "\n";
  }
  drain_ = std::thread([this, fd = pipeEnds[0]] { Drain(fd); });
  const std::size_t colon = line.find(':', line.find("serving on"));
  if (colon == std::string::npos) {
    Signal(SIGKILL);
    drain_.join();  // the destructor does not run for an object whose constructor throws
    throw std::runtime_error("server did not start: " + Output());
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

int ServerProcess::Run(const std::vector<std::string>& arguments) {
  Arguments program(arguments);
  const pid_t pid = ::fork();
  if (pid == 0) program.Exec();
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Signal(SIGKILL);
  if (drain_.joinable()) drain_.join();
}

int ServerProcess::Signal(int signal) {
  Send(signal);
  return Wait();
}

void ServerProcess::Send(int signal) { ::kill(pid_, signal); }

int ServerProcess::Wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

std::string ServerProcess::Output() const {
  std::lock_guard lock(outputMutex_);
  return output_;
}

void ServerProcess::Drain(int fd) {
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    std::lock_guard lock(outputMutex_);
    output_.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
}

}  // namespace orchard::server::testing
