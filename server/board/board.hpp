// The leaderboard held in memory beside the store, and the exact reply texts of the two fetches.
//
// Order: score descending, then sequence (who reached the score first), then device. Rank: 1 + players with
// a higher score. Field 0 of every reply: the player's position (1-based) in that order. No request scans
// the board: ranks come from a level count tree and bands walk only the levels they list.
// A board never goes backwards: with several processes over one store, a poll of other processes' changes
// (a snapshot) may reach the board after a newer result of this process's own commit or operator command.
// Each record and removal carries the store's change number, and the board keeps whichever state of a
// player is newest, removals included (a removed player is remembered with its change number, so an older
// state of it arriving late does not bring it back). Comparing numbers at the board is simpler and sounder
// than making every store call and its board change one critical section across threads.
// Thread safety: any number of readers at once; `Load`, `Apply`, `ApplyChanges` and `Remove` take the
// board exclusively.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/board/index_table.hpp"
#include "server/board/level_count_tree.hpp"
#include "server/board/paged_array.hpp"
#include "server/board/photo_name_cache.hpp"
#include "server/board/string_arena.hpp"
#include "server/store/photo_names.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

inline constexpr std::string_view kNoData = "null";

class Board {
 public:
  explicit Board(PhotoNamer namer) : namer_(std::move(namer)) {}

  // Replaces the whole board with `records` (one per device).
  void Load(std::vector<PlayerRecord> records);
  // Replaces the whole board with what the store loads, page by page as it reads them, with room
  // reserved up front: no copy of the whole board is ever held besides the board itself.
  void LoadFrom(ScoreStore& store);
  // Puts each record in place of the device's current one, in order; called only after a commit. A record
  // older (by `change`) than the board's state of that player, or than its removal, is ignored.
  void Apply(std::span<const PlayerRecord> records);
  // Drops the player unless the board holds a newer state of it (a later post).
  void Remove(const RemovedPlayer& removal);
  // Both of the above for what `ScoreStore::ChangesSince` returned, as one change of the board.
  void ApplyChanges(const BoardChanges& changes);

  // "position;name;score;rank;avatar" for `device`, or "null" when the board does not hold it.
  std::string MyScoreReply(std::string_view device) const;
  // The band's records "position;name;score;weapon;avatar;photo" joined by "\n", or "null" when none.
  // Replies are kept until the board next changes, so repeated common requests are not rebuilt.
  std::shared_ptr<const std::string> BandReply(const BandQuery& query) const;

  std::size_t Size() const;
  const PhotoNamer& Namer() const { return namer_; }

  // Every player in board order with its position, for exports. Holds the board shared meanwhile.
  struct Row {
    std::int64_t position;
    std::string_view photoName;
    std::string_view name;
    std::int32_t score;
    std::int32_t weapon;
    std::int32_t avatar;
  };
  void VisitInOrder(const std::function<void(const Row&)>& visit) const;

 private:
  // 36 bytes a player (packed to 4: no padding): device id and name live in arenas, the photo name is
  // made when a reply lists it.
#pragma pack(push, 4)
  struct Player {
    std::uint32_t device;  // offset in devices_
    std::uint32_t name;    // offset in names_
    std::int32_t score;
    std::int32_t weapon;
    std::int32_t avatar;
    std::uint64_t sequence;
    std::uint64_t change;
  };
#pragma pack(pop)
  static_assert(sizeof(Player) == 36);
  using PlayerIndex = std::uint32_t;  // in players_
  // A player on its level. The sequence is kept here too (12 bytes, not 16: no padding), so finding a
  // position reads only the level's own array.
  struct LevelEntry {
    PlayerIndex index;
    std::uint32_t sequenceHigh;
    std::uint32_t sequenceLow;
    std::uint64_t Sequence() const { return std::uint64_t{sequenceHigh} << 32 | sequenceLow; }
  };
  using PageSource = std::function<void(const std::function<void(std::span<const PlayerRecord>)>&)>;

  void LoadLocked(std::size_t expected, const PageSource& source);
  void LoadOneLocked(const PlayerRecord& record);
  void FinishLoadLocked();
  bool ApplyLocked(const PlayerRecord& record, bool takeEqual);  // true when the board changed
  void RemoveLocked(const RemovedPlayer& removal);
  void InsertLocked(const PlayerRecord& record, bool keepLevelSorted);
  void UpdateLocked(PlayerIndex index, const PlayerRecord& record, bool keepLevelSorted);
  void EraseLocked(PlayerIndex index);
  void AddEntryLocked(PlayerIndex index, bool keepLevelSorted);
  void DropEntryLocked(PlayerIndex index, bool levelSorted);
  std::vector<LevelEntry>& LoadingLevel(std::int32_t score);
  PlayerIndex FindLocked(std::string_view device) const;
  std::string_view DeviceOf(PlayerIndex index) const { return devices_.At(players_[index].device); }
  LevelEntry EntryOf(PlayerIndex index) const;
  // Board order within a level: sequence, then device.
  bool Before(const LevelEntry& a, const LevelEntry& b) const;
  std::vector<LevelEntry>::const_iterator FindEntry(const std::vector<LevelEntry>& entries, PlayerIndex index) const;
  std::string BuildBandReply(const BandQuery& query) const;

  struct DeviceOfIndex {
    const Board* board;
    std::string_view operator()(PlayerIndex index) const { return board->DeviceOf(index); }
  };

  PhotoNamer namer_;
  mutable std::shared_mutex mutex_;
  PagedArray<Player, 14> players_;
  std::vector<PlayerIndex> freePlayers_;  // slots of removed players, for the next new ones
  StringArena devices_;
  StringArena names_;
  IndexTable<> table_;  // device -> players_ index
  std::map<std::int32_t, std::vector<LevelEntry>, std::greater<>> levels_;  // best level first, never empty
  std::vector<std::vector<LevelEntry>*> loadLevels_;  // during a load: levels_ of the lower levels
  LevelCountTree counts_;
  // Removed players and the change that removed them, for stores that number changes (operator removals
  // are rare, so this stays small).
  std::unordered_map<std::string, std::uint64_t> removedAt_;
  std::uint64_t version_ = 0;

  mutable std::mutex cacheMutex_;
  mutable std::uint64_t cacheVersion_ = 0;
  mutable std::map<std::tuple<std::int32_t, std::int32_t, std::int64_t>, std::shared_ptr<const std::string>> cache_;
  mutable std::mutex photoNamesMutex_;
  mutable PhotoNameCache photoNames_;
};

}  // namespace orchard::server
