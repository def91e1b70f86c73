// The PostgreSQL store's tables, created or brought up to date when a server starts.
//
// Versions are applied in order, all in one transaction under an advisory lock, so several servers
// starting at once over one database migrate it exactly once and never see half a schema.
#pragma once

#include "server/store/postgres/postgres_connection.hpp"

namespace orchard::server {

// The schema version this build writes and reads.
int LatestPostgresSchemaVersion();

// Creates the tables or applies the missing migrations. Throws PostgresError when the database holds a
// newer schema than this build knows (a newer server ran on it), or when a migration fails (then nothing
// of it is applied).
void MigratePostgresSchema(PostgresConnection& connection);

}  // namespace orchard::server
