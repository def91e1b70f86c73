/*
 * Fills the top-player widget in two stages. Start shows the player's own saved data, then
 * CallReload posts the score, and a successful post leads through CallBack to GetScore, which asks
 * for one record and overwrites the widget field by field. A failed post or an unreadable field
 * ends the chain and leaves what is already shown.
 */
#include "game/ranking/get_infor_top1.hpp"

#include "game/ranking/photo_address.hpp"
#include "game/ranking/player_name.hpp"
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

void GetInforTop1::Methods(MethodTable<GetInforTop1>& m) { m.add("CallReload", &GetInforTop1::CallReload); }

void GetInforTop1::VisitFields(FieldVisitor& v) {
  v.field("nameTop", nameTop);
  v.field("avatarTop", avatarTop);
  v.field("bagdeTop", bagdeTop);
  v.field("neutralAvatar", neutralAvatar);
}

void GetInforTop1::Start() {
  const SettingsStore& store = SavedProgress(runtime());
  if (Text* name = nameTop.get()) name->text = store.GetString(keys::kYourName, kNoName);
  ShowSprite(avatarTop, BuiltInAvatar(*this, store.GetInt(keys::kIndexAvatar, 1)));
  ShowSprite(bagdeTop, OwnBadge());
  CallReload();
}

void GetInforTop1::CallReload() {
  // The upload and the post are separate routines started one after the other; the post does not
  // wait for the photo. Both the saved setting and a photo in memory are needed, since the setting
  // can outlast the photo from an earlier run.
  if (SavedProgress(runtime()).GetInt(keys::kUseMyImage, 0) == 1 && Modules::imageAvatar)
    StartCoroutine(Modules::UpAvatar(runtime(), Modules::imageAvatar));
  StartCoroutine(Modules::PostScore(runtime(), [this](bool result) { CallBack(result); }));
}

void GetInforTop1::CallBack(bool result) {
  if (result) StartCoroutine(GetScore());
}

// Fields are read by position: 1 is the name, 2 the level that selects the badge, 4 the avatar and
// 5 the photo. Each is shown as soon as it parses, so a record broken at field 4 still leaves its
// name and badge on the widget.
Routine GetInforTop1::GetScore() {
  RequestWait wait = RequestWait::PostForm(runtime(), Modules::linkGetScores, {{"limit", "1"}});
  while (wait.Waiting()) co_await wait.Next();
  const BoardReply reply = ParseBoardReply(wait.Text());
  const std::size_t avatars = BuiltInAvatarCount(*this);
  for (const BoardRecord& record : reply.records) {
    const std::optional<std::string_view> name = record.Text(1);
    if (!name) co_return;
    if (Text* text = nameTop.get()) text->text = std::string(*name);
    const std::optional<int32_t> level = record.Number(2);
    if (!level) co_return;
    ShowSprite(bagdeTop, Modules::GetBadgeForLevel(*level));
    const std::optional<int32_t> avatar = record.Avatar(4, avatars);
    if (!avatar) co_return;
    // A positive number names a built-in avatar; otherwise the record's photo is used, and without
    // a usable address the neutral picture takes its place.
    if (*avatar > 0) {
      ShowSprite(avatarTop, BuiltInAvatar(*this, *avatar));
      continue;
    }
    const std::optional<std::string_view> photo = record.Text(5);
    if (!photo) co_return;
    if (const std::optional<std::string> url = PlayerPhotoAddress(runtime(), *photo)) {
      StartCoroutine(LoadTopAvatar(*url));
    } else {
      ShowSprite(avatarTop, neutralAvatar);
    }
  }
}

// Hands back the download's own routine, so the caller starts that directly. The neutral picture
// is passed along for the time without a photo.
Routine GetInforTop1::LoadTopAvatar(std::string url) {
  return DownloadPhoto(runtime(), std::move(url), avatarTop, neutralAvatar);
}

}  // namespace orchard
