// A process killed right after a write finds the write on its next start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/store/settings_store.hpp"
#include "platform/store/tests/store_test_support.hpp"

namespace orchard {
namespace {

using StoreDurabilityTest = testing::StoreTest;

// Runs the writer helper with `writes`, waits until it says "written", kills it with SIGKILL and reaps it.
void WriteThenKill(const std::filesystem::path& dataDirectory, const std::vector<std::string>& writes) {
  // The first argument is the program itself, which execv takes as its path; the rest follow as
  // DIR and triples of kind, key and value.
  std::vector<std::string> arguments = {ORCHARD_STORE_WRITER, dataDirectory.string()};
  arguments.insert(arguments.end(), writes.begin(), writes.end());
  // These pointers lead into the strings of arguments, so that vector must not change from here to
  // execv, which also needs the closing null.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string said;
  char buffer[64];
  ssize_t got = 0;
  // A pipe may deliver the text in pieces, so it is gathered until the whole line is there. A
  // writer that exits early closes the last write end, read returns 0 and the loop ends instead of
  // hanging.
  while (said.find("written\n") == std::string::npos && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  ::kill(child, SIGKILL);
  // Reaping comes before the check of the output, so a writer that failed early leaves no zombie.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(said, "written\n") << "the writer ended before writing";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

TEST_F(StoreDurabilityTest, WritesOfAKilledProcessAreReadOnRestart) {
  WriteThenKill(directory.path(), {"int", "LevCount", "1", "int", "first", "1", "text", "yourName", "Ann"});
  WriteThenKill(directory.path(), {"int", "LevCount", "2", "int", "Coins", "-30", "text", "yourName", "安娜"});
  // The second run overwrites LevCount and yourName and leaves "first" alone, so the expected
  // values mix both runs: 2 and 1.
  SettingsStore store(directory.path(), options());
  EXPECT_EQ(store.GetInt("LevCount", 0), 2);
  EXPECT_EQ(store.GetInt("first", 0), 1);
  EXPECT_EQ(store.GetInt("Coins", 0), -30);
  EXPECT_EQ(store.GetString("yourName", "NoName"), "安娜");
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
}  // namespace orchard
