#include "server/store/postgres/postgres_announcer.hpp"

namespace orchard::server {

PostgresAnnouncer::PostgresAnnouncer(std::string url, std::string description, std::string channel,
                                     std::string payload)
    : url_(std::move(url)),
      description_(std::move(description)),
      notify_("SELECT set_config('synchronous_commit', 'off', true), pg_notify('" + channel + "', '" + payload + "')"),
      thread_([this] { Run(); }) {}

PostgresAnnouncer::~PostgresAnnouncer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PostgresAnnouncer::Announce() {
  {
    std::lock_guard lock(mutex_);
    asked_ = true;
  }
  wake_.notify_one();
}

void PostgresAnnouncer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return asked_ || stopping_; });
    if (!asked_) return;
    asked_ = false;
    lock.unlock();
    Send();
    lock.lock();
  }
}

// A transaction of its own: a notification inside a writing transaction takes a lock, held through its
// commit's flush, that every notifying commit of the cluster shares. This one carries no data, so its
// commit need not wait for the disk.
void PostgresAnnouncer::Send() {
  try {
    if (!connection_) connection_ = std::make_unique<PostgresConnection>(url_, description_);
    connection_->ExecuteQuietly(notify_);
    if (connection_->Broken()) connection_.reset();
  } catch (const StoreError&) {
    connection_.reset();  // the database is away: the next announcement tries again
  }
}

}  // namespace orchard::server
