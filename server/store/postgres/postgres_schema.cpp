#include "server/store/postgres/postgres_schema.hpp"

#include <iterator>
#include <string>

namespace orchard::server {
namespace {

// Any fixed number: every server of this kind takes the same lock while migrating.
constexpr std::string_view kMigrationLockKey = "7326110428441163201";

struct Migration {
  int version;
  std::string_view script;
};

// Version 1 numbered changes from one counter row that every writer took first (version 5 replaces it,
// see postgres_store.cpp for how followers find changes now). removed_players lets followers drop removed
// records.
constexpr Migration kMigrations[] = {
    {1, R"sql(
      CREATE TABLE score_records(
        device text PRIMARY KEY,
        name text NOT NULL,
        score integer NOT NULL,
        weapon integer NOT NULL,
        avatar integer NOT NULL,
        sequence bigint NOT NULL,
        name_locked boolean NOT NULL DEFAULT false,
        changed_in bigint NOT NULL
      );
      CREATE INDEX score_records_by_change ON score_records(changed_in);
      CREATE SEQUENCE score_record_sequence;
      CREATE TABLE score_change_counter(
        only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
        value bigint NOT NULL
      );
      INSERT INTO score_change_counter(value) VALUES (0);
      CREATE TABLE score_removed_players(
        device text PRIMARY KEY,
        changed_in bigint NOT NULL
      );
      CREATE INDEX score_removed_players_by_change ON score_removed_players(changed_in);
      CREATE TABLE score_photos(
        device text PRIMARY KEY,
        photo_name text NOT NULL UNIQUE,
        jpeg bytea NOT NULL,
        etag text NOT NULL,
        uploaded_at bigint NOT NULL
      );
      CREATE INDEX score_photos_by_age ON score_photos(uploaded_at);
    )sql"},
    // The photo-name secret, one row, shared by every process (see PostgresStore::PhotoNameSecret).
    {2, R"sql(
      CREATE TABLE score_photo_name_secret(
        only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
        secret text NOT NULL CHECK (length(secret) >= 16)
      );
    )sql"},
    // The game's analytics events, under the player's photo name; the id makes a resent event a no-op.
    {3, R"sql(
      CREATE TABLE analytics_events(
        id text PRIMARY KEY,
        player text NOT NULL,
        day text NOT NULL,
        time text NOT NULL,
        kind text NOT NULL,
        name text NOT NULL,
        status text,
        score integer,
        level integer
      );
      CREATE INDEX analytics_events_by_player ON analytics_events(player);
      CREATE INDEX analytics_events_by_day ON analytics_events(day);
    )sql"},
    // The rise limit: each device's clock, the refused posts, and when the limit was first switched on.
    {4, R"sql(
      CREATE TABLE score_rise_clocks(
        device text PRIMARY KEY,
        started_at bigint NOT NULL,
        base_level integer NOT NULL
      );
      CREATE TABLE score_refused_posts(
        device text PRIMARY KEY,
        level integer NOT NULL,
        count bigint NOT NULL,
        last_at bigint NOT NULL
      );
      CREATE TABLE score_rise_limit_since(
        only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
        since bigint NOT NULL
      );
    )sql"},
    // Changes numbered by a sequence under each row's lock, and found by followers through the id of the
    // transaction that made them, instead of a counter row that serialised every writer. The sequence
    // starts above every number handed out so far, so boards keep ordering old and new changes.
    {5, R"sql(
      CREATE SEQUENCE score_change_number;
      SELECT setval('score_change_number', (SELECT value + 1 FROM score_change_counter), false);
      DROP TABLE score_change_counter;
      ALTER TABLE score_records ADD COLUMN changed_by xid8 NOT NULL DEFAULT '0';
      ALTER TABLE score_records ALTER COLUMN changed_by DROP DEFAULT;
      DROP INDEX score_records_by_change;
      CREATE INDEX score_records_by_transaction ON score_records(changed_by);
      ALTER TABLE score_removed_players ADD COLUMN changed_by xid8 NOT NULL DEFAULT '0';
      ALTER TABLE score_removed_players ALTER COLUMN changed_by DROP DEFAULT;
      DROP INDEX score_removed_players_by_change;
      CREATE INDEX score_removed_players_by_transaction ON score_removed_players(changed_by);
    )sql"},
};

}  // namespace

int LatestPostgresSchemaVersion() { return std::prev(std::end(kMigrations))->version; }

void MigratePostgresSchema(PostgresConnection& connection) {
  connection.Execute("BEGIN");
  try {
    connection.Execute("SELECT pg_advisory_xact_lock($1::bigint)", {kMigrationLockKey});
    connection.Execute("CREATE TABLE IF NOT EXISTS score_schema_version(version integer NOT NULL)");
    const int current =
        static_cast<int>(connection.Execute("SELECT coalesce(max(version), 0) FROM score_schema_version").Int(0, 0));
    if (current > LatestPostgresSchemaVersion()) {
      throw PostgresError("postgresql: the database holds schema version " + std::to_string(current) +
                              ", newer than this server's " + std::to_string(LatestPostgresSchemaVersion()) +
                              "; run a newer server",
                          "");
    }
    for (const Migration& migration : kMigrations) {
      if (migration.version <= current) continue;
      connection.ExecuteScript(migration.script);
      connection.Execute("INSERT INTO score_schema_version(version) VALUES ($1::integer)",
                         {std::to_string(migration.version)});
    }
    connection.Execute("COMMIT");
  } catch (...) {
    connection.ExecuteQuietly("ROLLBACK");
    throw;
  }
}

}  // namespace orchard::server
