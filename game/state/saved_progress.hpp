#pragma once
// The keys of the saved progress in the settings store, and the one way game code reaches the store.
// Keys are exact; no key is ever deleted or tested for presence: a key never written reads as the
// default each read gives.

#include <cstdint>
#include <string>

namespace orchard {

class Runtime;
class SettingsStore;

namespace keys {
inline constexpr const char* kFirst = "first";            // 0 until the first-run initialisation, then 1
inline constexpr const char* kLevCount = "LevCount";      // the level being played, from 1 upward
inline constexpr const char* kCoins = "Coins";            // the coin balance
inline constexpr const char* kKnifeSel = "KnifeSel";      // the knife in use; also the owned-knife prefix
inline constexpr const char* kIndexAvatar = "IndexAvatar";  // built-in avatar, counting from 1
inline constexpr const char* kUseMyImage = "UseMyImage";  // 1: the uploaded photo is the avatar
inline constexpr const char* kYourName = "yourName";      // the player's name ("NoName" when never saved)
inline constexpr const char* kVersionNum = "VersionNum";  // the distribution channel word
}  // namespace keys

// "KnifeSel" followed by the knife number in decimal: 1 when that knife is owned.
std::string OwnedKnifeKey(int32_t knifeNumber);

// The runtime's settings store. Throws std::logic_error when the run has none (a set-up fault).
SettingsStore& SavedProgress(Runtime& runtime);

}  // namespace orchard
