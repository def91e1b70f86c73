/*
 * Renames a database and its journal companions to a free, time-stamped name. The name is settled
 * first, by checking the main file and its companions together, and then the files move one after
 * another. A missing file is skipped, while a failed rename throws and ends the sequence.
 */
#include "platform/store/store_file_aside.hpp"

#include <stdexcept>
#include <string>
#include <system_error>

namespace orchard {
namespace {

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

std::string UtcStamp(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The stamp takes 16 characters plus the ending zero, for example 20300102T030405Z.
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

bool AnyExists(const std::filesystem::path& base) {
  std::error_code ignored;
  if (std::filesystem::exists(base, ignored)) return true;
  // A leftover companion alone also makes a name taken; otherwise the rename would overwrite it.
  for (const char* suffix : kCompanionSuffixes) {
    if (std::filesystem::exists(base.string() + suffix, ignored)) return true;
  }
  return false;
}

void RenameIfPresent(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  if (!std::filesystem::exists(from, error)) return;
  std::filesystem::rename(from, to, error);
  if (error) {
    throw std::runtime_error("cannot move \"" + from.string() + "\" to \"" + to.string() + "\": " + error.message());
  }
}

}  // namespace

std::filesystem::path MoveStoreFileAside(const std::filesystem::path& file, std::time_t now) {
  const std::string stem = file.string() + ".corrupt-" + UtcStamp(now);
  std::filesystem::path aside = stem;
  for (int attempt = 2; AnyExists(aside); ++attempt) aside = stem + "-" + std::to_string(attempt);
  // Companions first: should the main rename fail, no journal is left pointing at the wrong file.
  for (const char* suffix : kCompanionSuffixes) RenameIfPresent(file.string() + suffix, aside.string() + suffix);
  RenameIfPresent(file, aside);
  return aside;
}

}  // namespace orchard
