#pragma once
// Photo addresses: Modules.linkGetAvatar, a base name, ".jpg". The base name goes into the URL unencoded,
// so it is used only when it keeps to the rules the server itself enforces; anything else gives no
// address (the picture stays as it is) and a log line.

#include <optional>
#include <string>
#include <string_view>

namespace orchard {

class Runtime;

// A photo name the server publishes (field 5 of a "GetScore.php" record): 1 to 128 of [A-Za-z0-9._-].
bool IsPublishedPhotoName(std::string_view name);

// The address of another player's photo from field 5 of their record.
std::optional<std::string> PlayerPhotoAddress(Runtime& runtime, std::string_view photoName);
// The address of the player's own photo, under the device identifier (1 to 64 of [A-Za-z0-9_-]).
std::optional<std::string> OwnPhotoAddress(Runtime& runtime);

}  // namespace orchard
