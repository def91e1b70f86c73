#include "server/board/board.hpp"

#include <algorithm>
#include <charconv>

namespace orchard::server {
namespace {

constexpr std::size_t kMaxCachedReplies = 64;

void AppendNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void Board::Load(std::vector<PlayerRecord> records) {
  std::unique_lock lock(mutex_);
  players_.clear();
  levels_.clear();
  removedAt_.clear();
  counts_ = LevelCountTree();
  for (const PlayerRecord& record : records) InsertLocked(record, false);
  for (auto& [level, entries] : levels_) {
    std::sort(entries.begin(), entries.end());
    counts_.Add(level, static_cast<std::int64_t>(entries.size()));
  }
  ++version_;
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
  if (auto existing = players_.find(record.device); existing != players_.end()) {
    if (existing->second.change > record.change || (!takeEqual && existing->second.change == record.change)) {
      return false;
    }
    EraseLocked(existing);
  }
  InsertLocked(record, true);
  return true;
}

void Board::RemoveLocked(const RemovedPlayer& removal) {
  if (auto existing = players_.find(removal.device); existing != players_.end()) {
    if (existing->second.change > removal.change) return;
    EraseLocked(existing);
  }
  if (removal.change > 0) {
    std::uint64_t& removedAt = removedAt_[removal.device];
    removedAt = std::max(removedAt, removal.change);
  }
}

void Board::InsertLocked(const PlayerRecord& record, bool keepLevelSorted) {
  const auto player = players_.try_emplace(record.device).first;
  player->second = Player{record.name,     record.score,  record.weapon, record.avatar,
                          record.sequence, record.change, namer_.NameFor(record.device)};
  std::vector<Entry>& entries = levels_[record.score];
  const Entry entry{record.sequence, &*player};
  if (keepLevelSorted) {
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry), entry);
    counts_.Add(record.score, 1);
  } else {
    entries.push_back(entry);
  }
}

void Board::EraseLocked(PlayerMap::iterator player) {
  const std::int32_t score = player->second.score;
  auto level = levels_.find(score);
  std::vector<Entry>& entries = level->second;
  const Entry entry{player->second.sequence, &*player};
  entries.erase(std::lower_bound(entries.begin(), entries.end(), entry));
  if (entries.empty()) levels_.erase(level);
  counts_.Add(score, -1);
  players_.erase(player);
}

std::string Board::MyScoreReply(std::string_view device) const {
  std::shared_lock lock(mutex_);
  auto found = players_.find(std::string(device));
  if (found == players_.end()) return std::string(kNoData);
  const Player& player = found->second;
  const std::int64_t above = counts_.CountAbove(player.score);
  const std::vector<Entry>& entries = levels_.find(player.score)->second;
  const auto at = std::lower_bound(entries.begin(), entries.end(), Entry{player.sequence, &*found});
  std::string reply;
  AppendNumber(reply, above + (at - entries.begin()) + 1);
  reply += ';';
  reply += player.name;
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
  std::string reply;
  std::int32_t listed = 0;
  for (; level != levels_.end() && level->first >= query.minScore && listed < query.limit; ++level) {
    for (const Entry& entry : level->second) {
      if (listed == query.limit) break;
      const Player& player = entry.player->second;
      if (listed++ > 0) reply += '\n';
      AppendNumber(reply, position++);
      reply += ';';
      reply += player.name;
      reply += ';';
      AppendNumber(reply, player.score);
      reply += ';';
      AppendNumber(reply, player.weapon);
      reply += ';';
      AppendNumber(reply, player.avatar);
      reply += ';';
      reply += player.photoName;
    }
  }
  return reply;
}

void Board::VisitInOrder(const std::function<void(const Row&)>& visit) const {
  std::shared_lock lock(mutex_);
  std::int64_t position = 1;
  for (const auto& [level, entries] : levels_) {
    for (const Entry& entry : entries) {
      const Player& player = entry.player->second;
      visit(Row{position++, player.photoName, player.name, player.score, player.weapon, player.avatar});
    }
  }
}

std::size_t Board::Size() const {
  std::shared_lock lock(mutex_);
  return players_.size();
}

}  // namespace orchard::server
