#include "server/board/board.hpp"

#include "server/board/read_ahead.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace orchard::server {
namespace {

constexpr std::size_t kMaxCachedReplies = 64;
constexpr std::uint32_t kDirectLoadLevels = 1 << 16;
// A band row with a name of a dozen characters: enough that most replies are built without a reallocation.
constexpr std::size_t kTypicalRowBytes = 72;

void AppendNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void Board::Load(std::vector<PlayerRecord> records) {
  std::unique_lock lock(mutex_);
  LoadLocked(records.size(), [&](const auto& page) { page(records); });
}

void Board::LoadFrom(ScoreStore& store) {
  const std::size_t expected = store.RecordCountHint();
  std::unique_lock lock(mutex_);
  LoadLocked(expected, [&](const RecordPages& take) {
    ReadAhead([&](const RecordPages& sink) { store.LoadBoardPages(sink); }, take);
  });
}

void Board::LoadLocked(std::size_t expected, const PageSource& source) {
  players_.Clear();
  freePlayers_ = {};
  devices_.Clear();
  names_.Clear();
  table_.Clear();
  levels_.clear();
  removedAt_.clear();
  counts_ = LevelCountTree();
  {
    std::lock_guard photoLock(photoNamesMutex_);
    photoNames_.Clear();
  }
  table_.Reserve(expected, DeviceOfIndex{this});
  source([this](std::span<const PlayerRecord> page) {
    // The table's slots are asked for a few records ahead: they are the one read of a load that misses.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < page.size(); ++i) {
      if (i + kAhead < page.size()) table_.Prefetch(page[i + kAhead].device);
      LoadOneLocked(page[i]);
    }
  });
  FinishLoadLocked();
  ++version_;
}

// Levels are put in order once the load is done: one sort each instead of an insertion a player.
void Board::LoadOneLocked(const PlayerRecord& record) {
  const PlayerIndex existing = FindLocked(record.device);
  if (existing == IndexTable<>::kNone) return InsertLocked(record, false);
  UpdateLocked(existing, record, false);  // a store gives one record a device; the last one wins anyway
}

void Board::FinishLoadLocked() {
  loadLevels_ = {};
  std::erase_if(levels_, [](const auto& level) { return level.second.empty(); });
  for (auto& [level, entries] : levels_) {
    std::sort(entries.begin(), entries.end(), [this](const LevelEntry& a, const LevelEntry& b) { return Before(a, b); });
    entries.shrink_to_fit();
    counts_.Add(level, static_cast<std::int64_t>(entries.size()));
  }
}

void Board::Apply(std::span<const PlayerRecord> records) {
  std::unique_lock lock(mutex_);
  for (const PlayerRecord& record : records) ApplyLocked(record, true);
  ++version_;
}

void Board::Remove(const RemovedPlayer& removal) {
  std::unique_lock lock(mutex_);
  RemoveLocked(removal);
  ++version_;
}

void Board::ApplyChanges(const BoardChanges& changes) {
  if (changes.changed.empty() && changes.removed.empty()) return;  // most polls: keep the kept replies
  std::unique_lock lock(mutex_);
  bool changed = false;
  for (const PlayerRecord& record : changes.changed) changed = ApplyLocked(record, false) || changed;
  for (const RemovedPlayer& removal : changes.removed) RemoveLocked(removal);
  if (changed || !changes.removed.empty()) ++version_;
}

// An equal number is the state the board holds already when the store numbers each state of a record
// (a poll returning this process's own commit): skipped there, so kept replies stay. A commit's own
// results take equal numbers, for a store that numbers a transaction's posts alike and lists them in order.
bool Board::ApplyLocked(const PlayerRecord& record, bool takeEqual) {
  if (auto removed = removedAt_.find(record.device); removed != removedAt_.end()) {
    if (removed->second > record.change) return false;
    removedAt_.erase(removed);
  }
  const PlayerIndex existing = FindLocked(record.device);
  if (existing == IndexTable<>::kNone) {
    InsertLocked(record, true);
    return true;
  }
  const Player& player = players_[existing];
  if (player.change > record.change || (!takeEqual && player.change == record.change)) return false;
  UpdateLocked(existing, record, true);
  return true;
}

void Board::RemoveLocked(const RemovedPlayer& removal) {
  if (const PlayerIndex existing = FindLocked(removal.device); existing != IndexTable<>::kNone) {
    if (players_[existing].change > removal.change) return;
    EraseLocked(existing);
  }
  if (removal.change > 0) {
    std::uint64_t& removedAt = removedAt_[removal.device];
    removedAt = std::max(removedAt, removal.change);
  }
}

void Board::InsertLocked(const PlayerRecord& record, bool keepLevelSorted) {
  const Player player{devices_.Add(record.device), names_.Add(record.name), record.score, record.weapon,
                      record.avatar,               record.sequence,         record.change};
  PlayerIndex index;
  if (freePlayers_.empty()) {
    if (players_.Size() > IndexTable<>::kMaxIndex) throw std::length_error("board: too many players");
    index = static_cast<PlayerIndex>(players_.Size());
    players_.PushBack(player);
  } else {
    index = freePlayers_.back();
    freePlayers_.pop_back();
    players_[index] = player;
  }
  table_.Insert(record.device, index, DeviceOfIndex{this});
  AddEntryLocked(index, keepLevelSorted);
}

// The device stays; a changed name goes over the old one when it fits, so repeated posts do not grow the
// arena.
void Board::UpdateLocked(PlayerIndex index, const PlayerRecord& record, bool keepLevelSorted) {
  DropEntryLocked(index, keepLevelSorted);
  Player& player = players_[index];
  if (names_.At(player.name) != record.name && !names_.Overwrite(player.name, record.name)) {
    player.name = names_.Add(record.name);
  }
  player.score = record.score;
  player.weapon = record.weapon;
  player.avatar = record.avatar;
  player.sequence = record.sequence;
  player.change = record.change;
  AddEntryLocked(index, keepLevelSorted);
}

// The player's slot and table entry go; its device and name bytes stay in the arenas until the next load.
void Board::EraseLocked(PlayerIndex index) {
  DropEntryLocked(index, true);
  table_.Erase(DeviceOf(index), DeviceOfIndex{this});
  freePlayers_.push_back(index);
  std::lock_guard photoLock(photoNamesMutex_);  // no reader runs now: the board is held exclusively
  photoNames_.Clear();  // the index may go to another player: removals are rare
}

void Board::AddEntryLocked(PlayerIndex index, bool keepLevelSorted) {
  const std::int32_t score = players_[index].score;
  std::vector<LevelEntry>& entries = keepLevelSorted ? levels_[score] : LoadingLevel(score);
  const LevelEntry entry = EntryOf(index);
  if (keepLevelSorted) {
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry,
                                     [this](const LevelEntry& a, const LevelEntry& b) { return Before(a, b); });
    entries.insert(at, entry);
    counts_.Add(score, 1);
  } else {
    entries.push_back(entry);
  }
}

// A level during a load: the common ones straight from an array, not a walk down the map each record.
std::vector<Board::LevelEntry>& Board::LoadingLevel(std::int32_t score) {
  if (static_cast<std::uint32_t>(score) >= kDirectLoadLevels) return levels_[score];
  if (loadLevels_.empty()) loadLevels_.resize(kDirectLoadLevels);
  std::vector<LevelEntry>*& level = loadLevels_[static_cast<std::uint32_t>(score)];
  if (level == nullptr) level = &levels_[score];
  return *level;
}

// `levelSorted` false: during a load, before the levels are sorted and counted (an emptied level stays
// until the load is done).
void Board::DropEntryLocked(PlayerIndex index, bool levelSorted) {
  const std::int32_t score = players_[index].score;
  auto level = levels_.find(score);
  std::vector<LevelEntry>& entries = level->second;
  if (!levelSorted) {
    entries.erase(std::find_if(entries.begin(), entries.end(), [&](const LevelEntry& e) { return e.index == index; }));
    return;
  }
  entries.erase(FindEntry(entries, index));
  counts_.Add(score, -1);
  if (entries.empty()) levels_.erase(level);
}

Board::PlayerIndex Board::FindLocked(std::string_view device) const {
  return table_.Find(device, DeviceOfIndex{this});
}

Board::LevelEntry Board::EntryOf(PlayerIndex index) const {
  const std::uint64_t sequence = players_[index].sequence;
  return LevelEntry{index, static_cast<std::uint32_t>(sequence >> 32), static_cast<std::uint32_t>(sequence)};
}

bool Board::Before(const LevelEntry& a, const LevelEntry& b) const {
  const std::uint64_t first = a.Sequence(), second = b.Sequence();
  return first != second ? first < second : DeviceOf(a.index) < DeviceOf(b.index);
}

// The entry of `index` in its level's sorted `entries`.
std::vector<Board::LevelEntry>::const_iterator Board::FindEntry(const std::vector<LevelEntry>& entries,
                                                              PlayerIndex index) const {
  return std::lower_bound(entries.begin(), entries.end(), EntryOf(index),
                          [this](const LevelEntry& a, const LevelEntry& b) { return Before(a, b); });
}

std::string Board::MyScoreReply(std::string_view device) const {
  std::shared_lock lock(mutex_);
  const PlayerIndex index = FindLocked(device);
  if (index == IndexTable<>::kNone) return std::string(kNoData);
  const Player& player = players_[index];
  const std::int64_t above = counts_.CountAbove(player.score);
  const std::vector<LevelEntry>& entries = levels_.find(player.score)->second;
  const auto at = FindEntry(entries, index);
  std::string reply;
  AppendNumber(reply, above + (at - entries.begin()) + 1);
  reply += ';';
  reply += names_.At(player.name);
  reply += ';';
  AppendNumber(reply, player.score);
  reply += ';';
  AppendNumber(reply, above + 1);
  reply += ';';
  AppendNumber(reply, player.avatar);
  return reply;
}

std::shared_ptr<const std::string> Board::BandReply(const BandQuery& query) const {
  if (query.IsEmpty()) return std::make_shared<const std::string>(kNoData);
  const auto key = std::make_tuple(query.limit, query.minScore, query.maxScore ? *query.maxScore : -1);
  std::shared_lock lock(mutex_);
  {
    std::lock_guard cacheLock(cacheMutex_);
    if (cacheVersion_ != version_) {
      cache_.clear();
      cacheVersion_ = version_;
    }
    if (auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
  }
  auto reply = std::make_shared<const std::string>(BuildBandReply(query));
  std::lock_guard cacheLock(cacheMutex_);
  if (cacheVersion_ == version_ && cache_.size() < kMaxCachedReplies) cache_.emplace(key, reply);
  return reply;
}

std::string Board::BuildBandReply(const BandQuery& query) const {
  // levels_ runs best first, so lower_bound finds the best level below the band's exclusive top.
  auto level = query.maxScore ? levels_.lower_bound(*query.maxScore - 1) : levels_.begin();
  if (level == levels_.end() || level->first < query.minScore) return std::string(kNoData);
  std::int64_t position = counts_.CountAbove(level->first) + 1;
  // The rows are gathered first, each player's record and then its name asked of memory ahead of use:
  // the reads then overlap instead of waiting one after another.
  const std::size_t limit = std::min(static_cast<std::size_t>(query.limit), table_.Size());
  std::vector<PlayerIndex> rows;
  rows.reserve(limit);
  for (; level != levels_.end() && level->first >= query.minScore && rows.size() < limit; ++level) {
    for (const LevelEntry& entry : level->second) {
      if (rows.size() == limit) break;
      rows.push_back(entry.index);
      __builtin_prefetch(&players_[entry.index]);
    }
  }
  for (PlayerIndex index : rows) names_.Prefetch(players_[index].name);
  std::string reply;
  reply.reserve(rows.size() * kTypicalRowBytes);
  std::lock_guard photoLock(photoNamesMutex_);
  for (PlayerIndex index : rows) {
    const Player& player = players_[index];
    if (!reply.empty()) reply += '\n';
    AppendNumber(reply, position++);
    reply += ';';
    reply += names_.At(player.name);
    reply += ';';
    AppendNumber(reply, player.score);
    reply += ';';
    AppendNumber(reply, player.weapon);
    reply += ';';
    AppendNumber(reply, player.avatar);
    reply += ';';
    reply += photoNames_.Get(index, [this](PlayerIndex i) { return namer_.NameFor(DeviceOf(i)); });
  }
  return reply;
}

void Board::VisitInOrder(const std::function<void(const Row&)>& visit) const {
  std::shared_lock lock(mutex_);
  std::int64_t position = 1;
  for (const auto& [level, entries] : levels_) {
    for (const LevelEntry& entry : entries) {
      const Player& player = players_[entry.index];
      const std::string photoName = namer_.NameFor(DeviceOf(entry.index));
      visit(Row{position++, photoName, names_.At(player.name), player.score, player.weapon, player.avatar});
    }
  }
}

std::size_t Board::Size() const {
  std::shared_lock lock(mutex_);
  return table_.Size();
}

}  // namespace orchard::server
