// Every setting of the server, read from the command line and from ORCHARD_SCORE_* environment variables.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "server/http/http_settings.hpp"
#include "server/service/score_service.hpp"
#include "server/photos/upload_queue.hpp"

namespace orchard::server {

struct ServerSettings {
  HttpSettings http;
  ServiceSettings service;
  std::filesystem::path dataDir;  // empty: $XDG_DATA_HOME/orchard-score-server (or ~/.local/share/...)
  std::string database;           // empty: SQLite in dataDir; "postgresql://..." for PostgreSQL
  std::size_t maxPendingPosts = 20'000;  // posts waiting for a commit; beyond, 503
  std::size_t maxBatch = 4'096;          // posts per commit
  UploadQueueSettings uploads;
  // A store holding photos whose photo-name secret is lost starts only with this: new names unpublish
  // every photo until its owner uploads again.
  bool acceptNewPhotoNames = false;
  std::string accessLog = "-";  // "-" stderr, "off", or a file path (appended)
  std::chrono::seconds orphanPhotoAge{24 * 3600};
  std::chrono::seconds orphanSweepInterval{3600};
};

// The directory the settings name, resolved: `dataDir` when set, else the XDG rule.
std::filesystem::path ResolveDataDir(const ServerSettings& settings);

// Reads `arguments` (without the program name and subcommand) over the environment variables over the
// defaults. A flag "--name value" matches the variable ORCHARD_SCORE_NAME (dashes become underscores).
// Throws std::invalid_argument naming the flag or variable and what is wrong with its value. Arguments
// that are not flags are returned in `positional`.
ServerSettings ParseSettings(const std::vector<std::string>& arguments, std::vector<std::string>& positional);

// The text of --help.
std::string SettingsHelp();

}  // namespace orchard::server
