/*
 * A load is a chain of coroutines: CallReload resets the bar and starts the post, its callback
 * starts GetMyScore, and that may start LoadMyAvatar. The stages pass nothing about the load
 * along; they share the field reloadIcon, which the latest CallReload sets. A stage that gets no
 * usable answer ends the chain and leaves the bar as it stands.
 */
#include "game/ranking/mine_rank_controller.hpp"

#include "game/ranking/photo_address.hpp"
#include "game/ranking/ranking_view.hpp"
#include "game/ranking/record_grammar.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

constexpr int32_t kHighestShownRank = 99999;
constexpr const char* kUnknownRank = "???";

}  // namespace

void MineRankController::Methods(MethodTable<MineRankController>& m) {
  // The next-level handler reloads by name: CallReload with 0 (the rank only) or 1.
  m.add("CallReload", &MineRankController::CallReloadNamed);
}

void MineRankController::VisitFields(FieldVisitor& v) {
  v.field("myAvatar", myAvatar);
  v.field("myRank", myRank);
  v.field("reloadIcon", reloadIcon, FieldFlag::NoFile);
  v.field("neutralAvatar", neutralAvatar);
}

void MineRankController::Start() { CallReload(true); }

std::string MineRankController::RankText(int32_t rank) {
  return rank > kHighestShownRank ? kUnknownRank : std::to_string(rank);
}

void MineRankController::CallReload(bool reloadAvatar) {
  reloadIcon = reloadAvatar;
  if (Text* rank = myRank.get()) rank->text = kUnknownRank;
  if (reloadIcon) ShowSprite(myAvatar, BuiltInAvatar(*this, SavedProgress(runtime()).GetInt(keys::kIndexAvatar, 1)));
  StartCoroutine(Modules::PostScore(runtime(), [this](bool result) { CallBack(result); }));
}

void MineRankController::CallBack(bool result) {
  if (result) StartCoroutine(GetMyScore());
}

Routine MineRankController::GetMyScore() {
  RequestWait wait = FetchMyRecord(runtime());
  while (wait.Waiting()) co_await wait.Next();
  const std::optional<OwnRecord> own = ReadOwnRecord(wait.Text());
  if (!own) co_return;
  const BoardRecord& record = own->record;
  // Written before the avatar field is looked at, so a record with a bad field 4 still updates the
  // rank.
  if (Text* text = myRank.get()) text->text = RankText(own->rank);
  if (!reloadIcon) co_return;
  const std::optional<int32_t> avatar = record.Avatar(4, BuiltInAvatarCount(*this));
  if (!avatar) co_return;
  // A post sends avatar 0 when the player uses a photo, so zero or less leads to the photo
  // download. With 6 built-in avatars, 3 shows entry 2 of the list, while 7 has already ended the
  // routine above.
  if (*avatar <= 0) {
    if (const std::optional<std::string> url = OwnPhotoAddress(runtime())) StartCoroutine(LoadMyAvatar(*url));
  } else {
    ShowSprite(myAvatar, BuiltInAvatar(*this, *avatar));
  }
}

Routine MineRankController::LoadMyAvatar(std::string url) {
  return DownloadPhoto(runtime(), std::move(url), myAvatar, neutralAvatar);
}

}  // namespace orchard
