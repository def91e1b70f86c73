// The scale-out store: records and photos in one PostgreSQL database that many stateless server processes
// share behind a load balancer. The schema is created or migrated when the store opens.
//
// A commit is durable when the database acknowledges it (synchronous_commit as the database sets it). The
// best score is kept by the upsert itself (GREATEST over the stored row), so posts for one device from
// several processes at once never lower it. Writers of several processes share no row but the records
// they post: each change is numbered under its record's lock, and followers (ChangesSince) find changes
// by the transaction that made them (the argument is at the top of postgres_store.cpp). A batch without
// the rise limit is split by device over a few transactions committed at once on connections of their
// own, each sent in one round trip of statements prepared once per connection. After each commit a
// notification, sent by a thread of its own, wakes the followers of other processes
// (WakeOnOthersChanges); their poll stays the fallback. Serialization failures and deadlocks are retried
// a few times.
// The photo-name secret is one row of the database, so every process publishes the same photo names.
// Connections are pooled: one per thread that needs one at a time; a lost connection is dropped and a
// new one opened by the next operation.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/postgres/postgres_announcer.hpp"
#include "server/store/postgres/postgres_listener.hpp"
#include "server/store/postgres/postgres_connection.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

class PostgresStore final : public ScoreStore {
 public:
  // Connects to `url` (postgresql://user:password@host:port/dbname?...) and migrates the schema.
  // `adoptSecretFrom`: a secret file an earlier server kept in its data directory; when the database has
  // no photo-name secret yet and that file exists, its secret becomes the database's, so photo names
  // published before an upgrade stay valid. Throws PostgresError (a StoreError) naming the database,
  // never the password.
  explicit PostgresStore(std::string url, std::filesystem::path adoptSecretFrom = {});
  ~PostgresStore() override;

  std::string Describe() const override;
  std::string PhotoNameSecret() override;
  void LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) override;
  std::size_t RecordCountHint() override;
  std::vector<PostResult> CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) override;
  std::size_t ConcurrentCommits() const override;
  std::vector<RefusedDevice> RefusedPosts() override;
  void PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                std::int64_t uploadedAtUnix) override;
  std::optional<StoredPhoto> FindPhoto(std::string_view baseName) override;
  std::size_t RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) override;
  std::optional<std::uint64_t> ChangeCursor() override;
  BoardChanges ChangesSince(std::uint64_t cursor) override;
  void WakeOnOthersChanges(std::function<void()> wake) override;
  std::optional<RemovedPlayer> RemovePlayer(std::string_view device) override;
  std::optional<PlayerRecord> ResetAndLockName(std::string_view device, std::string_view name) override;
  std::unique_ptr<EventStore> OpenEventStore() override;

 private:
  class Lease;
  template <typename Attempt>
  auto Retrying(Attempt&& attempt);
  template <typename Work>
  auto InTransaction(std::string_view begin, Work&& work);
  std::vector<PostResult> CommitUnderLimit(std::span<const ScorePost> posts,
                                           const std::vector<std::vector<std::size_t>>& rounds, const RiseLimit& limit);
  std::vector<PostResult> CommitInShards(std::span<const ScorePost> posts);
  std::vector<PostResult> CommitInOneRoundTrip(std::span<const ScorePost> posts);
  std::unordered_map<std::size_t, std::int32_t> RefusedByLimit(PostgresConnection& connection,
                                                               std::span<const ScorePost> posts,
                                                               const std::vector<std::size_t>& round,
                                                               const RiseLimit& limit);

  std::string url_;
  std::string description_;
  std::filesystem::path adoptSecretFrom_;
  std::mutex idleMutex_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
  // The limit has been on: the records of that time have clocks.
  std::atomic<bool> clocksStarted_ = false;
  // The payload of this store's announcements, which its own listener passes over.
  std::string announcement_;
  std::unique_ptr<PostgresAnnouncer> announcer_;
  std::unique_ptr<PostgresListener> listener_;  // last: stopped before the rest goes
};

}  // namespace orchard::server
