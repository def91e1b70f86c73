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

#include "server/board/level_count_tree.hpp"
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
  struct Player {
    std::string name;
    std::int32_t score = 0;
    std::int32_t weapon = 0;
    std::int32_t avatar = 0;
    std::uint64_t sequence = 0;
    std::uint64_t change = 0;
    std::string photoName;
  };
  using PlayerMap = std::unordered_map<std::string, Player>;
  struct Entry {
    std::uint64_t sequence;
    const PlayerMap::value_type* player;  // a node of players_, stable while the player is held
    bool operator<(const Entry& other) const {
      return sequence != other.sequence ? sequence < other.sequence : player->first < other.player->first;
    }
  };

  bool ApplyLocked(const PlayerRecord& record, bool takeEqual);  // true when the board changed
  void RemoveLocked(const RemovedPlayer& removal);
  void InsertLocked(const PlayerRecord& record, bool keepLevelSorted);
  void EraseLocked(PlayerMap::iterator player);
  std::string BuildBandReply(const BandQuery& query) const;

  PhotoNamer namer_;
  mutable std::shared_mutex mutex_;
  PlayerMap players_;
  std::map<std::int32_t, std::vector<Entry>, std::greater<>> levels_;  // best level first, never empty
  LevelCountTree counts_;
  // Removed players and the change that removed them, for stores that number changes (operator removals
  // are rare, so this stays small).
  std::unordered_map<std::string, std::uint64_t> removedAt_;
  std::uint64_t version_ = 0;

  mutable std::mutex cacheMutex_;
  mutable std::uint64_t cacheVersion_ = 0;
  mutable std::map<std::tuple<std::int32_t, std::int32_t, std::int64_t>, std::shared_ptr<const std::string>> cache_;
};

}  // namespace orchard::server
