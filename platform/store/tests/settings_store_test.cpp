// Settings store: defaults, kinds, persistence across reopening, the write observer, and writes that fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include "platform/store/settings_store.hpp"
#include "platform/store/tests/store_test_support.hpp"

namespace orchard {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using Value = SettingsStore::Value;
using SettingsStoreTest = testing::StoreTest;

TEST_F(SettingsStoreTest, NeverWrittenKeyReadsTheDefaultOfThatRead) {
  SettingsStore store(directory.path(), options());
  EXPECT_EQ(store.GetInt("LevCount", 0), 0);
  EXPECT_EQ(store.GetInt("LevCount", 1), 1);
  EXPECT_EQ(store.GetString("yourName", "NoName"), "NoName");
  EXPECT_EQ(store.GetString("VersionNum", ""), "");
  EXPECT_TRUE(store.Entries().empty());
  // Creating a fresh file is normal, so it must not log anything.
  EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsStoreTest, WritesAreReadAtOnceAndAfterReopening) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  {
    // The inner scope closes the store, so what the second one reads must come from the file.
    SettingsStore store(directory.path(), options());
    store.SetInt("LevCount", 1);
    store.SetInt("LevCount", 2);  // the last write wins
    store.SetInt("Coins", -40);
    store.SetInt("min", kMin);
    store.SetInt("max", kMax);
    // Multi-byte characters and a quote must come back unchanged, since the text is bound and not
    // pasted into the SQL.
    store.SetString("yourName", "小明 O'Brien");
    store.SetString("VersionNum", "");
    EXPECT_EQ(store.GetInt("LevCount", 0), 2);
    EXPECT_EQ(store.GetString("yourName", "NoName"), "小明 O'Brien");
  }
  SettingsStore reopened(directory.path(), options());
  EXPECT_EQ(reopened.file(), storeFile());
  // Keys sort by bytes, so capitals come first: "VersionNum" stands before "max".
  EXPECT_THAT(reopened.Entries(),
              ElementsAre(Pair("Coins", Value(-40)), Pair("LevCount", Value(2)), Pair("VersionNum", Value("")),
                          Pair("max", Value(kMax)), Pair("min", Value(kMin)),
                          Pair("yourName", Value("小明 O'Brien"))));
  EXPECT_EQ(reopened.GetString("VersionNum", "fallback"), "");  // an empty text is a value, not an absence
}

TEST_F(SettingsStoreTest, AKeyHoldsOneKindAndReadingTheOtherGivesTheDefault) {
  {
    SettingsStore store(directory.path(), options());
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetString("Coins", "none"), "none");
    EXPECT_EQ(store.GetInt("Coins", 0), 5);
    store.SetString("Coins", "12");  // the kind follows the last write; the text is not read as a number
    EXPECT_EQ(store.GetInt("Coins", 7), 7);
  }
  // Reopening checks that the file, too, took over the new kind: "12" loads as a text and not as
  // the integer 12.
  SettingsStore reopened(directory.path(), options());
  EXPECT_EQ(reopened.GetInt("Coins", 7), 7);
  EXPECT_EQ(reopened.GetString("Coins", ""), "12");
}

TEST_F(SettingsStoreTest, KeysAreExactTextsNeverSql) {
  // Pasted into the SQL, this key would end the statement and drop the table; as a bound parameter
  // it is a plain name.
  const std::string hostile = "x'); DROP TABLE settings; --";
  {
    SettingsStore store(directory.path(), options());
    store.SetInt("KnifeSel", 3);
    store.SetInt("KnifeSel0", 1);
    store.SetInt(hostile, 9);
  }
  SettingsStore reopened(directory.path(), options());
  EXPECT_EQ(reopened.GetInt("KnifeSel", 0), 3);
  // Keys differ by case and by a trailing space, so both near misses read as the default.
  EXPECT_EQ(reopened.GetInt("knifesel", 0), 0);
  EXPECT_EQ(reopened.GetInt("KnifeSel0", 0), 1);
  EXPECT_EQ(reopened.GetInt("KnifeSel ", 0), 0);
  EXPECT_EQ(reopened.GetInt(hostile, 0), 9);
}

TEST_F(SettingsStoreTest, ObserverSeesEveryWriteInOrder) {
  SettingsStore store(directory.path(), options());
  std::vector<std::pair<std::string, Value>> seen;
  store.SetWriteObserver([&](const std::string& key, const Value& value) { seen.emplace_back(key, value); });
  store.SetInt("LevCount", 2);
  store.SetInt("LevCount", 2);  // a write of the same value is still a write
  store.SetString("yourName", "Ann");
  EXPECT_THAT(seen, ElementsAre(Pair("LevCount", Value(2)), Pair("LevCount", Value(2)),
                                Pair("yourName", Value("Ann"))));
}

// Another connection holds the write lock, so the store's writes fail the way a full disk would make them fail.
class LockedStoreFile {
 public:
  explicit LockedStoreFile(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &database_);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would wait for the first write and
    // leave the store free to write.
    sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  ~LockedStoreFile() { release(); }
  void release() {
    // Makes a second call harmless: the destructor calls release again after a test has already
    // done so.
    if (database_ == nullptr) return;
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(database_);
    database_ = nullptr;
  }

 private:
  sqlite3* database_ = nullptr;
};

TEST_F(SettingsStoreTest, AWriteThatCannotReachTheFileHoldsForTheRunAndTheNextSaveWritesIt) {
  auto noWaiting = options();
  // With no waiting, the locked write and the failing Save return at once instead of sitting out
  // the default 2000 ms.
  noWaiting.busyTimeout = std::chrono::milliseconds(0);
  {
    SettingsStore store(directory.path(), noWaiting);
    // The store opens first, since creating its table needs the write lock. Declared later, the
    // lock is also destroyed earlier, so even when an assertion ends the test, the store's closing
    // Save finds the file free.
    LockedStoreFile lock(storeFile());
    store.SetInt("Coins", 1000);
    EXPECT_EQ(store.GetInt("Coins", 0), 1000);
    // Counted before Save, whose failed retry logs another line.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("could not write key \"Coins\""));
    // The retry fails as well, and the key stays on the unsaved list for the next attempt.
    EXPECT_FALSE(store.Save());
    lock.release();
    EXPECT_TRUE(store.Save());
  }
  SettingsStore reopened(directory.path(), options());
  EXPECT_EQ(reopened.GetInt("Coins", 0), 1000);
}

TEST_F(SettingsStoreTest, OddValuesInAHandEditedFileReadAsDefaultsAndAreLogged) {
  { SettingsStore create(directory.path(), options()); }
  // The store above was opened and closed just to create the table; raw SQLite now adds rows that
  // the store's own setters cannot write.
  sqlite3* database = nullptr;
  sqlite3_open(storeFile().c_str(), &database);
  // 4294967296 is 2^32, above the 32-bit maximum of 2147483647; cut to 32 bits it would read as 0,
  // so it is skipped instead. The real and the blob have the wrong type, and 'ok' shows that a
  // good row among bad ones still loads.
  sqlite3_exec(database,
               "INSERT INTO settings VALUES ('big', 4294967296), ('real', 1.5), ('blob', x'00'), ('ok', 4)", nullptr,
               nullptr, nullptr);
  sqlite3_close(database);

  SettingsStore store(directory.path(), options());
  EXPECT_EQ(store.GetInt("big", -1), -1);
  EXPECT_EQ(store.GetInt("real", -1), -1);
  EXPECT_EQ(store.GetString("blob", "d"), "d");
  EXPECT_EQ(store.GetInt("ok", -1), 4);
  // One line for each of the three skipped rows, logged while loading; the reads above add none.
  EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(SettingsStoreTest, MissingDataDirectoriesAreCreated) {
  // Two nested levels, so creating just the last one would not be enough.
  const auto nested = directory.path() / "xdg" / "orchard-rush";
  SettingsStore store(nested, options());
  store.SetInt("first", 1);
  EXPECT_EQ(store.file(), nested / SettingsStore::kFileName);
  EXPECT_TRUE(std::filesystem::exists(store.file()));
  // With nothing unsaved, true also proves that the store uses its file, since one living in
  // memory returns false.
  EXPECT_TRUE(store.Save());
}

}  // namespace
}  // namespace orchard
