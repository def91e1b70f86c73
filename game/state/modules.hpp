#pragma once
// The global game state record: static fields read and written by name from every part of the game,
// given their start values once per process and never saved (saved progress lives in the settings
// store, see saved_progress.hpp). The level screen publishes its scene references into it at set-up.
// Modules is registered as a component type but never placed or instantiated: everything is static.
//
// The fields are listed once, in MODULES_RECORD_FIELDS (type, name, start value, in declaration order);
// the declarations, RestoreStartValues and the trace dump are all made from that list, so they cannot
// drift apart.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/state/level_records.hpp"
#include "game/state/score_endpoints.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/routine.hpp"
#include "platform/image/image.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Runtime;

// The score server the record's score-server links start on.
inline ScoreEndpoints DefaultScoreEndpoints() { return {kScoreServerBase}; }

using SpriteList = std::vector<AssetRef<Sprite>>;
using ObjectList = std::vector<ObjectRef>;
using IndexLevelFruitsList = std::vector<IndexLevelFruits>;
using LevelCocktailList = std::vector<LevelCocktail>;
using LevelBadgeList = std::vector<LevelBadge>;

// The rewards a finished video grants (Modules.typeReward and the reward each request carries).
inline constexpr int32_t kRewardRevive = 0;
inline constexpr int32_t kRewardCoins = 1;
inline constexpr int32_t kRewardSpeedBonus = 2;
// Coins a finished video of the watch-a-video-for-coins box grants.
inline constexpr int32_t kVideoCoinReward = 200;

// X(type, name, start value); `imageAvatar` (a picture, not a reflectable value) is declared apart.
#define MODULES_RECORD_FIELDS(X)                                                                       \
  X(ObjectRef, FBController, {})                                                                       \
  X(std::string, myFBId, "")                                                                           \
  X(std::string, myFBName, "")                                                                         \
  X(std::string, myFBAvatarLink, "")                                                                   \
  X(AssetRef<Sprite>, myFBAvatar, {})                                                                  \
  X(ObjectList, listFriuts, {})                                                                        \
  X(ObjectList, listBooms, {})                                                                         \
  X(IndexLevelFruitsList, listIndexFruits, {})                                                         \
  X(IndexLevelFruitsList, listIndexBooms, {})                                                          \
  X(ObjectRef, barCocktail, {})                                                                        \
  X(ObjectRef, boxCocktail, {})                                                                        \
  X(ObjectRef, boxShowVideo, {})                                                                       \
  X(LevelCocktailList, listLevelCocktail, {})                                                          \
  X(LevelBadgeList, listLevelBadge, {})                                                                \
  X(SpriteList, listCocktailNow, {})                                                                   \
  X(ObjectRef, effectExlosion, {})                                                                     \
  X(int32_t, TotalFruit, 0)                                                                            \
  X(int32_t, xSpeed, 1)                                                                                \
  X(int32_t, indexAvatar, 1)                                                                           \
  X(int32_t, useMyAvatar, 0)                                                                           \
  X(int32_t, timeChangeBG, 1)                                                                          \
  X(int32_t, countTimeChangeBG, 0)                                                                     \
  X(ObjectRef, playWow, {})                                                                            \
  X(int32_t, timePlayWow, 8)                                                                           \
  X(int32_t, countPlayWow, 0)                                                                          \
  X(ObjectRef, barXSpeed, {})                                                                          \
  X(ObjectRef, interPopupBox, {})                                                                      \
  X(int32_t, typeReward, 0)                                                                            \
  X(int32_t, timeReward, 0)                                                                            \
  X(int32_t, countLevel, 1)                                                                            \
  X(int32_t, firstCoinReward, 50)                                                                      \
  X(int32_t, nextCoinReward, 30)                                                                       \
  X(int32_t, timeInterAdShow, 1)                                                                       \
  X(int32_t, countTimeInterAd, 0)                                                                      \
  X(int32_t, timeWatchAdAllow, 15)                                                                     \
  X(int32_t, countTimeAdAllow, 0)                                                                      \
  X(int32_t, countTimeRebornCoin, 0)                                                                   \
  X(float, oldTime, 0.0f)                                                                              \
  X(ObjectRef, boxFailed, {})                                                                          \
  X(std::string, knifeName, "0")                                                                       \
  X(int32_t, knifeCost, 0)                                                                             \
  X(AssetRef<Sprite>, cocktailNext, {})                                                                \
  X(float, processCocktail, 0.0f)                                                                      \
  X(bool, endProcess, false)                                                                           \
  X(int32_t, oldIndexFinal, 0)                                                                         \
  X(bool, firstTime, true)                                                                             \
  X(ObjectRef, myBadge, {})                                                                            \
  X(int32_t, oldIndexBadge, 0)                                                                         \
  X(bool, firstTimeBadge, true)                                                                        \
  X(float, requestTime, 0.1f)                                                                          \
  X(float, maxTime, 10.0f)                                                                             \
  X(int32_t, maxScoreGet, 30)                                                                          \
  X(std::string, linkGetMyScore, DefaultScoreEndpoints().GetMyScore())                            \
  X(std::string, linkGetScores, DefaultScoreEndpoints().GetScores())                              \
  X(std::string, linkPostScore, DefaultScoreEndpoints().PostScore())                              \
  X(std::string, linkPostAvatar, DefaultScoreEndpoints().UpAvatar())                              \
  X(std::string, linkGetAvatar, DefaultScoreEndpoints().Avatars())                                \
  X(std::string, linkOldWGL, DefaultScoreEndpoints().Studio())                                    \
  X(std::string, linkNewWGL, "http://127.0.0.1:8080/")                                                 \
  X(std::string, linkIconGame, "http://127.0.0.1:8080/Brackenfold/icon.png")                           \
  X(std::string, linkStoreNow, "http://127.0.0.1:8080/Brackenfold/store.html")

class Modules : public Component {
 public:
#define MODULES_DECLARE_FIELD(type, name, start) static inline type name = start;
  MODULES_RECORD_FIELDS(MODULES_DECLARE_FIELD)
#undef MODULES_DECLARE_FIELD
  // The player's gallery photo, scaled; never saved, and not among the reflected fields above (an
  // image, not a value a dump can show).
  static inline std::shared_ptr<const Image> imageAvatar;

  // Gives every field its start value again, as a new process would (tests play several processes in
  // one).
  static void RestoreStartValues();
  // Lists the record's fields in declaration order (imageAvatar left out) for dumps.
  static void VisitRecord(FieldVisitor& visitor);
  // The record as JSON, for the trace's "Modules" dump section.
  static nlohmann::json Dump();

  // --- the score server ---
  // The two requests every ranking component shares. The ranking owns them and installs them with
  // InstallScoreRequests when a run sets up its score server (game/ranking/score_server_setup.hpp).
  using PostScoreRoutine = std::function<Routine(Runtime&, std::function<void(bool)>)>;
  using UpAvatarRoutine = std::function<Routine(Runtime&, std::shared_ptr<const Image>)>;
  static void InstallScoreRequests(PostScoreRoutine postScore, UpAvatarRoutine upAvatar);
  // Posts the player's record (settings keys read now) and calls CallBack once with true when the server
  // answered exactly "Done", else with false (no server, a failure, no reply within maxTime); never when
  // the routine's owner is deactivated first. Start it on the calling component. With no requests
  // installed, an error is logged and CallBack has false at once.
  static Routine PostScore(Runtime& runtime, std::function<void(bool)> CallBack);
  // Uploads `tex` as the player's photo (JPEG, quality 75, "<device id>.jpg"); the reply is ignored, and
  // the routine gives up after the photo wait (game/ranking/request_wait.hpp). With no requests
  // installed, an error is logged and nothing is sent.
  static Routine UpAvatar(Runtime& runtime, std::shared_ptr<const Image> tex);

  // --- unlocks and the praise streak ---
  // reset: the streak starts again. Otherwise one more successful throw; every timePlayWow-th in a row
  // calls "CallPlay" on the playWow object (its praise sound) and starts the count again.
  static void CheckPlayWow(Runtime& runtime, bool reset);
  // True from 22 to 27 December, by the device's local date.
  static bool CheckChristmas(Runtime& runtime);
  // The unlocks by "LevCount": the cocktails unlocked so far (a new tier announced in boxCocktail, the
  // progress toward the next tier on barCocktail), the badge (a change fires "TriPlay" on myBadge), the
  // speed-bonus bar from level 4 on, and the boxes of fruit and bomb kinds unlocked at exactly this level.
  // The first computation of a process announces nothing.
  static void UpdateListCocktailNow(Runtime& runtime);
  static void CheckNewBadge(Runtime& runtime);
  static void CheckShowXSpeed(Runtime& runtime);
  static void CheckShowNewFruits(Runtime& runtime);
  // The badge of a player at `level` (a badge tier is earned once the level is above its level); an
  // empty badge list gives no picture.
  static AssetRef<Sprite> GetBadgeForLevel(int32_t level);

  // --- round ends and rewards ---
  // After each round end: the interstitial pop-up every timeInterAdShow round ends, and the social
  // app event at most once a minute (none in the first minute).
  static void CheckShowInterAd(Runtime& runtime);
  static void CheckShowVideoAd(Runtime& /*runtime*/) {}
  // Shows a box that a round end or a coin asks for (an announcement, the knife offer, the pop-up) in
  // its turn, through the level screen's BoxQueue; at once in a scene without one.
  static void ShowInTurn(Runtime& runtime, GameObject& box);
  // The revive: the failure panel closes, the waiting knife shows, the timer runs on with at least a
  // fifth of a bar, if a play is on. The play goes on (Playable stays 1); the lives are not given back.
  static void RebornMe(Runtime& runtime);
  // The reward of a finished video by typeReward (0 revive, 1 200 coins, 2 speed bonus).
  static void RewardVideo(Runtime& runtime) { GrantVideoReward(runtime, typeReward); }
  // The same for the reward a request carried with it, so a success grants what its own button asked for.
  static void GrantVideoReward(Runtime& runtime, int32_t reward);

  // --- social ---
  // The share button's link share (ButtonManager.ShareFacebook): the store link linkStoreNow, the title
  // "Orchard Rush", a one-line description and the icon linkIconGame, answered by RewardShareFB. Nothing
  // when the build has no social-network SDK.
  static void ClickShareFB(Runtime& runtime);
  // A share grants no reward: the answer changes nothing.
  static void RewardShareFB();
};

}  // namespace orchard
