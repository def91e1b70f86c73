/*
 * Runs a private PostgreSQL from the binaries directory named in an environment variable. The
 * constructor picks a port and an owner, runs initdb to its end through Spawn and then calls
 * Start, which launches the postmaster and tries real connections until one succeeds. Kill ends
 * the postmaster and its children and waits until they are dead, after which Start can run again
 * on the same data directory. postmaster_ links the two: it holds the running process, or -1 when
 * there is none.
 */
#include "server/tests/postgres_cluster.hpp"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "server/store/postgres/postgres_connection.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

constexpr const char* kBinVariable = "ORCHARD_TEST_PG_BIN";

std::uint16_t FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 here, which asks the kernel to choose a free one; getsockname then reads
  // back its choice.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  ::close(fd);
  if (!bound) throw std::runtime_error("no free loopback port");
  return ntohs(address.sin_port);
}

// The parent and state fields of /proc/PID/stat ("PID (NAME) STATE PPID ..."); nothing when it is gone.
struct ProcessState {
  char state;
  pid_t parent;
};
// Nothing when the process is gone, also when it goes while its file is read (the read then fails with
// ESRCH, which a stream would throw as an error).
std::optional<ProcessState> StateOf(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return std::nullopt;
  const std::string stat(buffer, static_cast<std::size_t>(got));
  // The name may itself contain blanks or ")", so only the last ")" marks its end. In "12 (a) b) S
  // 7 ..." the state is two characters after it and the parent four.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 4 >= stat.size()) return std::nullopt;
  return ProcessState{stat[nameEnd + 2], static_cast<pid_t>(std::atol(stat.c_str() + nameEnd + 4))};
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Entries of /proc that are not all digits are not processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const std::optional<ProcessState> state = StateOf(pid);
    // A process may vanish between the listing and the read; it is then simply left out.
    if (state && state->parent == parent) children.push_back(pid);
  }
  return children;
}

}  // namespace

std::string PostgresCluster::SkipReason() {
  const char* bin = std::getenv(kBinVariable);
  if (bin == nullptr) {
    return std::string(kBinVariable) + " is not set: run under scripts/with-test-services.sh for a cluster to kill";
  }
  if (::access((std::string(bin) + "/postgres").c_str(), X_OK) != 0) return std::string("no postgres in ") + bin;
  if (::getuid() == 0 && ::getpwnam("postgres") == nullptr) return "running as root with no user \"postgres\"";
  return "";
}

// Check SkipReason first: the variable must be set, because its value goes straight into a
// std::string.
PostgresCluster::PostgresCluster() : bin_(std::getenv(kBinVariable)), port_(FreeLoopbackPort()) {
  uid_ = ::getuid();
  gid_ = ::getgid();
  if (uid_ == 0) {  // PostgreSQL refuses to run as root
    const passwd* owner = ::getpwnam("postgres");
    if (owner == nullptr) throw std::runtime_error("no user \"postgres\"");
    uid_ = owner->pw_uid;
    gid_ = owner->pw_gid;
    // The directory is closed to others and then handed to the new owner, since initdb and the
    // server run as that user and must write in it.
    std::filesystem::permissions(root_.Path(), std::filesystem::perms::owner_all);
    if (::chown(root_.Path().c_str(), uid_, gid_) != 0) throw std::runtime_error("cannot give the cluster its owner");
  }
  const pid_t initdb = Spawn({bin_ + "/initdb", "-D", (root_.Path() / "data").string(), "-U", "postgres", "-A",
                              "trust", "-E", "UTF8", "--no-sync"});
  int status = 0;
  ::waitpid(initdb, &status, 0);
  // The exit status means something only after a normal exit, so WIFEXITED comes first. A failed
  // exec in Spawn also ends up here, as status 127.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("initdb failed: " + Log());
  url_ = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
  Start();
}

PostgresCluster::~PostgresCluster() {
  // The check matters: kill with -1 would signal every process this one is allowed to signal.
  if (postmaster_ > 0) Kill();
}

pid_t PostgresCluster::Spawn(const std::vector<std::string>& command) {
  // Everything the child needs is made before the fork: it calls only what is safe there until it execs.
  std::vector<char*> argv;
  // The pointers refer to the strings in command, which outlive the fork; execv wants a null
  // pointer at the end.
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  const std::string log = (root_.Path() / "cluster.log").string();
  // Appending keeps the output of initdb and of each start in one log. The original descriptor
  // closes at exec, but the copies made by dup2 stay open as the child's output.
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0 || ::fchown(logFd, uid_, gid_) != 0) throw std::runtime_error("cannot open " + log);
  const bool changeUser = ::getuid() != uid_;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(logFd, 1);
    ::dup2(logFd, 2);
    // The user is changed last: after setuid the child would no longer have the right to change
    // its groups.
    if (changeUser && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(logFd);
  if (pid < 0) throw std::runtime_error("fork");
  return pid;
}

std::string PostgresCluster::Log() const {
  std::ifstream file(root_.Path() / "cluster.log");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void PostgresCluster::Start() {
  postmaster_ = Spawn({bin_ + "/postgres", "-D", (root_.Path() / "data").string(), "-p", std::to_string(port_),
                       "-k", root_.Path().string(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                       "max_connections=100"});
  bool exited = false;
  const bool ready = orchard::testing::WaitUntil([&] {
    int status = 0;
    // An early exit returns true to end the wait at once, so ready alone does not mean success;
    // exited tells the two apart. This waitpid has also reaped the process, so its number must not
    // be signalled afterwards.
    if (::waitpid(postmaster_, &status, WNOHANG) == postmaster_) return exited = true;
    try {
      PostgresConnection probe(url_, DescribePostgresUrl(url_));
      return true;
    } catch (const PostgresError&) {
      return false;  // still starting, or replaying its log
    }
  });
  if (!ready || exited) {
    // Only a postmaster that is still running after the timeout needs killing.
    if (!exited) Kill();
    postmaster_ = -1;
    throw std::runtime_error("PostgreSQL did not start: " + Log());
  }
}

void PostgresCluster::Kill() {
  ::kill(postmaster_, SIGSTOP);
  // The children must be listed while the postmaster still exists: once it dies they get another
  // parent and can no longer be found this way.
  const std::vector<pid_t> children = ChildrenOf(postmaster_);
  for (const pid_t child : children) ::kill(child, SIGKILL);
  ::kill(postmaster_, SIGKILL);
  ::waitpid(postmaster_, nullptr, 0);
  postmaster_ = -1;
  // The children were the postmaster's: another process reaps them, and until they are gone (or dead and
  // waiting to be reaped) the shared memory they held keeps a new postmaster from starting.
  const bool gone = orchard::testing::WaitUntil([&] {
    for (const pid_t child : children) {
      const std::optional<ProcessState> state = StateOf(child);
      // A zombie counts as gone, because when it is reaped is up to its new parent.
      if (state && state->state != 'Z' && state->state != 'X') return false;
    }
    return true;
  });
  if (!gone) throw std::runtime_error("a process of the killed PostgreSQL lives on");
}

}  // namespace orchard::server::testing
