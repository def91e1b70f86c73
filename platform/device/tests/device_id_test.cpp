// Device identifier: generation, validation, and the file kept in the data directory.

#include "platform/device/device_id.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/device/device.hpp"
#include "platform/device/tests/test_files.hpp"

namespace orchard {
namespace {

using ::testing::HasSubstr;

using testing::ReadFile;
using testing::WriteFile;

// The sink holds a pointer to this object, so the log must outlive each sink taken from it and
// must not move meanwhile.
struct RecordingLog {
  std::vector<std::string> lines;
  LogSink sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

TEST(DeviceId, GeneratedIdentifiersUseTheWholeAlphabetAndDiffer) {
  std::set<char> seen;
  std::set<std::string> ids;
  for (int i = 0; i < 500; ++i) {
    const std::string id = MakeRandomDeviceId();
    ASSERT_EQ(id.size(), kGeneratedDeviceIdLength);
    // Generated text has to pass the check it will meet when read back from the file.
    EXPECT_NO_THROW(ParseDeviceId(id, "generated"));
    seen.insert(id.begin(), id.end());
    ids.insert(id);
  }
  // The set drops duplicates, so a size of 500 means no identifier came twice.
  EXPECT_EQ(ids.size(), 500u);
  // 16 000 draws over 64 characters: a character never drawn means a broken mapping, not bad luck.
  EXPECT_EQ(seen.size(), 64u);
}

TEST(DeviceId, ParseAcceptsTheAlphabetAndNamesWhatIsWrong) {
  // The accepted texts include both length limits: one character, and the whole alphabet at 64.
  for (const char* good : {"a", "device_01-X", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"}) {
    EXPECT_EQ(ParseDeviceId(good, "--device-id"), good);
  }
  const std::string tooLong(kMaxDeviceIdLength + 1, 'a');
  // The refused texts cover both length faults, path characters, a space and multi-byte UTF-8.
  // "id\n" is refused too, because the newline is stripped by the file reader, not by
  // ParseDeviceId.
  for (const std::string& bad : {std::string(""), tooLong, std::string("../etc"), std::string("has space"),
                                 std::string("a/b"), std::string("名字"), std::string("id\n")}) {
    try {
      ParseDeviceId(bad, "--device-id");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& error) {
      EXPECT_THAT(error.what(), HasSubstr("--device-id"));
      EXPECT_THAT(error.what(), HasSubstr("\"" + bad + "\""));
    }
  }
}

TEST(DeviceId, MadeOnceAndKeptAcrossRestarts) {
  testing::TemporaryDirectory temporary;
  // Neither level exists yet, so the first call has to create both.
  const auto dataDirectory = temporary.path() / "not-yet" / "orchard-rush";
  RecordingLog log;
  const std::string first = LoadOrCreateDeviceId(dataDirectory, std::nullopt, log.sink());
  EXPECT_EQ(first.size(), kGeneratedDeviceIdLength);
  EXPECT_EQ(ReadFile(dataDirectory / kDeviceIdFileName), first + "\n");
  // The second call stands for a restart: only the file can carry the identifier over. Creating a
  // missing file logs nothing, so the log stays empty through both calls.
  EXPECT_EQ(LoadOrCreateDeviceId(dataDirectory, std::nullopt, log.sink()), first);
  EXPECT_TRUE(log.lines.empty());
  // Only the identifier file remains: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDirectory), {}), 1);
}

TEST(DeviceId, OverrideWinsAndTouchesNoFile) {
  testing::TemporaryDirectory temporary;
  RecordingLog log;
  Device device(temporary.path(), DeviceOverrides{"tester-1", std::nullopt}, log.sink());
  EXPECT_EQ(device.uniqueIdentifier(), "tester-1");
  EXPECT_FALSE(std::filesystem::exists(temporary.path() / kDeviceIdFileName));
}

TEST(DeviceId, CorruptFileIsReplacedAndLogged) {
  // "" and "\n" both end up as empty text once the newline is dropped. The last entry is built
  // with an explicit length of 10, since a plain C string would stop at its zero byte.
  const std::string corruptContents[] = {"", "\n", "has space", std::string(kMaxDeviceIdLength + 1, 'x'),
                                         std::string("\xff\x00\x01garbage", 10)};
  for (const std::string& content : corruptContents) {
    // A fresh directory for each row keeps one row's replacement file from serving the next.
    testing::TemporaryDirectory temporary;
    WriteFile(temporary.path() / kDeviceIdFileName, content);
    RecordingLog log;
    const std::string id = LoadOrCreateDeviceId(temporary.path(), std::nullopt, log.sink());
    EXPECT_EQ(id.size(), kGeneratedDeviceIdLength);
    // ASSERT stops the test here if the log is empty, which guards the lines[0] access below.
    ASSERT_EQ(log.lines.size(), 1u) << "content " << content;
    EXPECT_THAT(log.lines[0], HasSubstr("corrupt"));
    // Reading the same identifier again proves that the replacement reached the disk.
    EXPECT_EQ(LoadOrCreateDeviceId(temporary.path(), std::nullopt, log.sink()), id) << "content " << content;
  }
}

TEST(DeviceId, UnwritableDirectoryKeepsTheIdentifierForThisRunAndSaysSo) {
  testing::TemporaryDirectory temporary;
  // A regular file used as the parent makes directory creation fail whatever rights the user
  // running the test has.
  WriteFile(temporary.path() / "plain", "x");
  RecordingLog log;
  const std::string id = LoadOrCreateDeviceId(temporary.path() / "plain" / "sub", std::nullopt, log.sink());
  EXPECT_EQ(id.size(), kGeneratedDeviceIdLength);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("this run only"));
}

}  // namespace
}  // namespace orchard
