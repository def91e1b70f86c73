// orchard-score-server: the world leaderboard server, and its operator commands.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/ops/admin_client.hpp"
#include "server/ops/csv_export.hpp"
#include "server/ops/data_directory_lock.hpp"
#include "server/store/event_store.hpp"
#include "server/ops/inherited_socket.hpp"
#include "server/ops/parent_watch.hpp"
#include "server/store/photo_names.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/ops/refused_posts.hpp"
#include "server/score_server.hpp"
#include "server/store_opener.hpp"

namespace {

using namespace orchard::server;

// Ends on the options heading, since both places that print it append SettingsHelp() straight
// after.
constexpr const char* kUsage =
    "usage: orchard-score-server [serve] [options]\n"
    "       orchard-score-server remove-player DEVICE [options]   remove a player's record, photo and events\n"
    "       orchard-score-server reset-name DEVICE [options]      set the name to \"NoName\" and lock it\n"
    "       orchard-score-server export-csv [FILE] [options]      the board as CSV (stdout without FILE)\n"
    "       orchard-score-server events-summary [options]         the game's events per day, and what they tell\n"
    "       orchard-score-server refused-posts [options]          devices whose posts rose faster than play\n"
    "With a server running on the data directory, remove-player and reset-name are sent to it (same --listen,\n"
    "--port and --data-dir settings); otherwise they change the store directly.\n"
    "options (each also from its environment variable):\n";

// Returns a null pointer for both "off" and "-", so the caller has to look at the setting again to
// tell no log from stderr. A unique_ptr never calls its deleter on null, and stderr never goes
// into it, so only a file opened here gets closed.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> OpenAccessLog(const std::string& where) {
  if (where == "off") return {nullptr, std::fclose};
  if (where == "-") return {nullptr, std::fclose};
  // Owner only when it is made: it names the players' addresses.
  const int fd = ::open(where.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "a");
  // Until fdopen succeeds nothing owns the descriptor, so a failure there must close it by hand.
  if (file == nullptr && fd >= 0) ::close(fd);
  if (file == nullptr) throw std::runtime_error("--access-log: cannot open " + where + ": " + std::strerror(errno));
  return {file, std::fclose};
}

// Runs the server until a stop signal comes, in a fixed order: block the signals, watch the
// parent, open the log, start, wait, stop. The signals must be blocked before anything that could
// start a thread, because a thread with them unblocked could take SIGTERM by its default action
// and end the process without Stop().
int Serve(const ServerSettings& settings, std::optional<pid_t> parent) {
  // SIGTERM and SIGINT are taken by sigwait below; every thread started later inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Comes after the mask: if the parent is already gone this raises SIGTERM at once, which stays
  // pending until sigwait takes it, so the server still stops in the ordinary way.
  if (parent) ExitWithParent(*parent);

  auto logFile = OpenAccessLog(settings.accessLog);
  // Null means no log at all. An empty logFile with any setting but "off" can only be "-", as a
  // file that fails to open throws.
  AccessLog log(settings.accessLog == "off" ? nullptr : (logFile ? logFile.get() : stderr));
  // Declared after log and logFile, so it is destroyed before them and the file is still open for
  // whatever it logs while going down.
  ScoreServer server(settings, OpenStore, log);
  const std::uint16_t port = server.Start();
  std::cerr << "orchard-score-server: serving on " << settings.http.listen << ":" << port << " ("
            << server.Store().Describe() << ", " << server.LiveBoard().Size() << " players)" << std::endl;
  int received = 0;
  // The main thread sleeps here while the server works; a signal that arrived during start-up is
  // pending and returns at once.
  sigwait(&stopSignals, &received);
  std::cerr << "orchard-score-server: " << strsignal(received) << ", stopping" << std::endl;
  server.Stop();
  std::cerr << "orchard-score-server: stopped" << std::endl;
  return 0;
}

// A running server holds the data directory: the command goes to it, so that its board changes too.
// Otherwise the command changes the store directly, holding the lock so no server starts meanwhile.
int ChangePlayer(const ServerSettings& settings, const std::string& command, const std::string& device) {
  ValidateDevice(device, "device");
  const std::filesystem::path dataDir = ResolveDataDir(settings);
  std::optional<DataDirectoryLock> lock;
  try {
    // Trying the lock is also the test for a running server. Only DataDirectoryInUse leads to the
    // request below; other failures, such as a directory that cannot be made, go up to main. On
    // success the lock is held until the function returns, and the store, declared later, is
    // closed before it is released.
    lock.emplace(dataDir);
  } catch (const DataDirectoryInUse&) {
    // The token is read from the data directory itself, so the command must be given the same
    // directory as the server as well as its address. The reply is printed whatever its status,
    // but only 200 counts as success.
    const AdminReply reply = SendAdminRequest(settings.http.listen, settings.http.port, "/admin/" + command,
                                              ReadOrCreateSecret(dataDir / "admin-token"),
                                              "idDevice=" + device);
    std::cout << reply.body << "\n";
    return reply.status == 200 ? 0 : 1;
  }
  std::unique_ptr<ScoreStore> store = OpenStore(settings, dataDir);
  if (command == "remove-player") {
    std::unique_ptr<EventStore> eventStore = store->OpenEventStore();
    // Events are filed under the photo name, which is worked out from the secret and the device
    // id, so they can be found even when the player's record is gone. A store without events
    // counts as 0.
    const std::size_t events =
        eventStore ? eventStore->RemovePlayerEvents(PhotoNamer(store->PhotoNameSecret()).NameFor(device)) : 0;
    // Leftover events alone count as a removal: no record but 3 events still prints "removed" and
    // exits with 0.
    const bool removed = store->RemovePlayer(device).has_value() || events > 0;
    std::cout << (removed ? "removed\n" : "no such player\n");
    return removed ? 0 : 1;
  }
  // main lets only two commands through to here, so what is left is reset-name.
  const bool reset = store->ResetAndLockName(device, "NoName").has_value();
  std::cout << (reset ? "name reset to \"NoName\" and locked\n" : "no such player\n");
  return reset ? 0 : 1;
}

// Reads the store directly, as export-csv does: a running server may keep serving meanwhile.
int EventsSummary(const ServerSettings& settings) {
  const std::filesystem::path dataDir = ResolveDataDir(settings);
  std::unique_ptr<ScoreStore> store = OpenStore(settings, dataDir);
  std::unique_ptr<EventStore> events = store->OpenEventStore();
  if (!events) throw std::runtime_error("events-summary: " + store->Describe() + " keeps no events");
  std::cout << FormatEventSummary(events->SummariseByDay());
  return 0;
}

// Reads the store directly, as export-csv does.
int RefusedPosts(const ServerSettings& settings) {
  const std::filesystem::path dataDir = ResolveDataDir(settings);
  std::unique_ptr<ScoreStore> store = OpenStore(settings, dataDir);
  std::cout << FormatRefusedPosts(store->RefusedPosts(), PhotoNamer(store->PhotoNameSecret()));
  return 0;
}

// Rebuilds the board in memory from the store and writes that, without taking the data directory
// lock. positional[0] is the command itself, so FILE, when given, is positional[1].
int ExportCsv(const ServerSettings& settings, const std::vector<std::string>& positional) {
  const std::filesystem::path dataDir = ResolveDataDir(settings);
  std::unique_ptr<ScoreStore> store = OpenStore(settings, dataDir);
  Board board(PhotoNamer(store->PhotoNameSecret()));
  board.Load(store->LoadBoard());
  if (positional.size() < 2) {
    WriteBoardCsv(board, std::cout);
    return 0;
  }
  std::ofstream out(positional[1], std::ios::binary | std::ios::trunc);
  WriteBoardCsv(board, out);
  // Closing flushes what is still buffered, so a full disk may show only now. The stream keeps its
  // failure state, so the one check after this covers opening, writing and closing.
  out.close();
  if (!out) throw std::runtime_error("export-csv: cannot write " + positional[1]);
  return 0;
}

}  // namespace

// Turns the arguments into one command and its exit status: 0 for success, 1 for a failure or an
// unknown player, 2 for a command line that fits no command, and kExitStoreDamaged for a damaged
// store.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Looked for before any parsing, so help is printed even when other arguments are wrong.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage << SettingsHelp() << kExitWithParentHelp;
      return 0;
    }
  }
  try {
    std::vector<std::string> positional;
    // Must run before ParseSettings, as it takes its flag and number out of the list that is
    // parsed next. Only serve uses the result.
    const std::optional<pid_t> parent = TakeExitWithParent(arguments);
    ServerSettings settings = ParseSettings(arguments, positional);
    if (const std::optional<int> socket = TakeInheritedListenSocket()) settings.http.inheritedSocket = *socket;
    // With no positional words the command is serve, so options alone start the server.
    const std::string command = positional.empty() ? "serve" : positional[0];
    if (command == "serve" && positional.size() <= 1) return Serve(settings, parent);
    if ((command == "remove-player" || command == "reset-name") && positional.size() == 2) {
      return ChangePlayer(settings, command, positional[1]);
    }
    if (command == "export-csv" && positional.size() <= 2) return ExportCsv(settings, positional);
    if (command == "events-summary" && positional.size() == 1) return EventsSummary(settings);
    if (command == "refused-posts" && positional.size() == 1) return RefusedPosts(settings);
    // Reached by an unknown command and by a known one with the wrong number of words, such as
    // remove-player without a device.
    std::cerr << kUsage << SettingsHelp();
    return 2;
  } catch (const StoreDamaged& error) {
    std::cerr << "orchard-score-server: the store is damaged: " << error.what() << std::endl;
    return kExitStoreDamaged;
  } catch (const std::exception& error) {
    std::cerr << "orchard-score-server: " << error.what() << std::endl;
    return 1;
  }
}
