/*
 * Runs a score server as a child process on a loopback port that this process opens itself. The
 * constructor binds and listens, so the address is known before a child exists; Launch forks and
 * hands the socket over as descriptor 3. Check polls for an unexpected exit and may relaunch once
 * on fresh store files, while Stop ends the child. The parent keeps its own copy of the socket, so
 * the port survives that relaunch, and closes it when a launch fails or the server is gone for
 * good. pid_ and ended_ together tell whether a child is left to reap.
 */
#include "platform/app/embedded_score_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include "platform/store/store_file_aside.hpp"

extern char** environ;

namespace orchard {
namespace {

constexpr int kListenFd = 3;  // where socket activation puts the first socket
// The server's exit code for a store file SQLite reports damaged (server/README.md).
constexpr int kStoreDamagedExit = 3;

std::system_error SystemError(const std::string& what) { return std::system_error(errno, std::generic_category(), what); }

// Writes `value` in decimal at `out` (which has room for 20 digits and the terminator). Async-signal-safe:
// it runs in the child between fork and exec.
void WriteDecimal(char* out, long value) {
  char digits[24];
  int count = 0;
  // Digits come out lowest first and are copied back in reverse: 305 is held as 5, 0, 3. The body
  // runs once even for 0, so that value still gives one digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

EmbeddedScoreServer::EmbeddedScoreServer(LogSink log) : log_(std::move(log)) {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw SystemError("score server: cannot open a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname then writes the chosen port back into
  // address.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket_, SOMAXCONN) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    const std::system_error error = SystemError("score server: cannot listen on 127.0.0.1");
    closeSocket();
    throw error;
  }
  port_ = ntohs(address.sin_port);
}

// Stop returns early when no child is running and then leaves the socket open, so it is closed
// here as well.
EmbeddedScoreServer::~EmbeddedScoreServer() {
  Stop();
  closeSocket();
}

std::string EmbeddedScoreServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void EmbeddedScoreServer::closeSocket() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

bool EmbeddedScoreServer::Launch(const EmbeddedScoreServerLaunch& launch) {
  if (pid_ > 0 || socket_ < 0) return false;
  launch_ = launch;
#ifdef __EMSCRIPTEN__
  // A page starts no processes: the browser's score server is the one that serves the page.
  log_("score server: a browser page cannot start " + launch.program.string() + "; playing offline");
  closeSocket();
  return false;
#else
  std::error_code error;
  std::filesystem::create_directories(launch.dataDirectory, error);
  if (access(launch.program.c_str(), X_OK) != 0) {
    log_("score server: cannot start " + launch.program.string() + ": " + std::strerror(errno) + "; playing offline");
    closeSocket();
    return false;
  }

  // Everything the child needs is made before fork: between fork and exec only async-signal-safe calls.
  std::vector<std::string> arguments{launch.program.string(), "--data-dir", launch.dataDirectory.string(),
                                     "--access-log", (launch.dataDirectory / "access.log").string(),
                                     "--exit-with-parent", std::to_string(getpid())};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  // Inherited activation variables are dropped, or the child could find two values for one name.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("LISTEN_PID=") && !text.starts_with("LISTEN_FDS=") && !text.starts_with("LISTEN_FDNAMES="))
      environment.emplace_back(text);
  }
  environment.emplace_back("LISTEN_FDS=1");
  // The child's pid is unknown until after fork, so 24 zero bytes keep room for it; process 4321
  // writes its digits and a terminator there without allocating. This entry has to stay last,
  // since listenPid is taken from back().
  environment.emplace_back("LISTEN_PID=" + std::string(24, '\0'));
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* listenPid = environment.back().data() + std::strlen("LISTEN_PID=");

  // A close-on-exec pipe tells whether exec worked: it closes unread on success, carries errno on failure.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    log_(std::string("score server: cannot start: ") + std::strerror(errno) + "; playing offline");
    closeSocket();
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    WriteDecimal(listenPid, static_cast<long>(getpid()));
    // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so the flag is
    // cleared by hand in that case.
    if (socket_ == kListenFd)
      fcntl(kListenFd, F_SETFD, 0);
    else
      dup2(socket_, kListenFd);  // dup2 clears close-on-exec on the copy
    // Closes everything above the socket except the report pipe: with report[1] at 7, descriptors
    // 4 to 6 and then 8 upward.
    close_range(kListenFd + 1, report[1] - 1, 0);
    close_range(report[1] + 1, ~0U, 0);
    execve(argv[0], argv.data(), envp.data());
    // execve returns only on failure. _exit then leaves without running the parent's exit handlers
    // or flushing its copied stream buffers.
    const int failure = errno;
    [[maybe_unused]] ssize_t written = write(report[1], &failure, sizeof failure);
    _exit(127);
  }
  // The parent's write end must go, or the read below would never see the end of the pipe after a
  // successful exec.
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    log_(std::string("score server: cannot start: ") + std::strerror(errno) + "; playing offline");
    closeSocket();
    return false;
  }
  int failure = 0;
  ssize_t got = 0;
  do got = read(report[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  pid_ = child;
  // A full int means exec failed and the child is exiting, so it is reaped at once; ended_ keeps
  // Check and Stop from touching that pid again.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    waitpid(child, nullptr, 0);
    ended_ = true;
    closeSocket();
    log_("score server: cannot run " + launch.program.string() + ": " + std::strerror(failure) + "; playing offline");
    return false;
  }
  log_("score server: started " + launch.program.string() + " (process " + std::to_string(child) + ") on " +
       baseUrl() + ", data in " + launch.dataDirectory.string());
  return true;
#endif
}

void EmbeddedScoreServer::Check() {
  if (pid_ <= 0 || ended_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  ended_ = true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kStoreDamagedExit && !restarted_ && startOnFreshStore())
    return;
  closeSocket();  // the requests still waiting fail now
  log_("score server: ended by itself (" + ExitText(status) + "); the leaderboard has no data from now on");
}

bool EmbeddedScoreServer::startOnFreshStore() {
  // Set before anything can fail, so a second damaged exit is not answered with another restart.
  restarted_ = true;
  std::string moved;
  try {
    for (const char* name : {"scores.db", "photos.db", "events.db"}) {
      const std::filesystem::path file = launch_.dataDirectory / name;
      std::error_code ignored;
      if (!std::filesystem::exists(file, ignored)) continue;
      const std::filesystem::path aside = MoveStoreFileAside(file, std::time(nullptr));
      moved += (moved.empty() ? "" : ", ") + Quoted(file.string()) + " to " + Quoted(aside.string());
    }
  } catch (const std::runtime_error& error) {
    log_(std::string("score server: its store is damaged and cannot be set aside (") + error.what() + ")");
    return false;
  }
  log_("score server: refused its damaged store; moved " + moved + " and starts again on a fresh store");
  // Launch refuses while pid_ is positive, so the reaped child is forgotten first; the socket and
  // its port stay the same.
  pid_ = -1;
  ended_ = false;
  return Launch(launch_);
}

void EmbeddedScoreServer::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Zero means still running, so the loop asks again about every 10 ms until the deadline: a grace
  // of 500 ms allows some 50 tries. After SIGKILL the blocking wait reaps the child.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      log_("score server: no stop after SIGTERM; killing it");
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ended_ = true;
  closeSocket();
}

}  // namespace orchard
