/*
 * Fills the leaderboard panel first from saved settings and then from server replies, and runs the
 * small editor for the player's name and avatar. CallStart has to run first: it stores the level
 * screen in gm, through which the rank bar, the place backgrounds and the editor's avatar marks
 * are reached. A confirmed post leads through CallBack to five independent routines, one for the
 * own record and one per band. The bands share GetScoreBand, which hands its records to FillRow,
 * while photos arrive later through DownloadPhoto callbacks. Saving in the editor writes the
 * settings and goes back through CallStart.
 */
#include "game/ranking/lead_board.hpp"

#include <optional>

#include "game/progress/game_manager.hpp"
#include "game/ranking/avatar_choose.hpp"
#include "game/ranking/get_infor_top1.hpp"
#include "game/ranking/mine_rank_controller.hpp"
#include "game/ranking/photo_address.hpp"
#include "game/ranking/player_name.hpp"
#include "game/ranking/ranking_view.hpp"
#include "game/ranking/record_grammar.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

// Stands in the own row from CallStart until GetMyScore has a rank, and returns for ranks of
// kFirstHiddenOwnRank and above.
constexpr const char* kUnknownOwnRank = "?";
// From this rank on an ordinary place shows "?" in the own row (the rank bar still shows the number).
constexpr int32_t kFirstHiddenOwnRank = 1000;
// Child positions under an avatar holder, used by DecoratePlace. Child 0 is the frame around the
// picture, so reordering these children in the scene breaks the marks and the picture lookup in
// FillRow.
constexpr int kFirstPlaceMark = 1;
constexpr int kOrdinaryPlaceMark = 2;

void SetActive(const ObjectRef& object, bool active) {
  if (GameObject* target = object.get()) target->SetActive(active);
}

void SetText(Text* text, std::string_view value) {
  if (text) text->text = std::string(value);
}

// Tests only the upper bound, so index must not be negative. A missing child gives nullptr, which
// ComponentOn and SetText accept, so those lookups can be nested without checks in between.
GameObject* Child(GameObject& parent, int index) {
  Transform* child = index < parent.transform().childCount() ? parent.transform().GetChild(index) : nullptr;
  return child ? &child->gameObject() : nullptr;
}

GameObject* Named(GameObject& parent, std::string_view name) {
  Transform* child = parent.transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}

template <class T>
T* ComponentOn(GameObject* object) {
  return object ? object->GetComponent<T>() : nullptr;
}

void PlayState(const ObjectRef& object, std::string_view state) {
  if (Animator* animator = ComponentOn<Animator>(object.get())) animator->Play(state);
}

}  // namespace

// What tells one band from another: the bounds sent to the server, the list it fills and its photo
// slots. photos points into the LeadBoard itself, so a Band must not outlive the component.
struct LeadBoard::Band {
  const char* minScore;
  const char* maxScore;  // nullptr: no upper bound
  ObjectRef list;
  std::vector<std::shared_ptr<const SpritePicture>>* photos;
};

// Band D leaves the switch and is returned at the end, which also gives the function a result on
// every path.
LeadBoard::Band LeadBoard::band(BandId id) {
  switch (id) {
    case kBandA: return {"1000", nullptr, listScoreA, &listAvatarPlayerA};
    case kBandB: return {"500", "1000", listScoreB, &listAvatarPlayerB};
    case kBandC: return {"100", "500", listScoreC, &listAvatarPlayerC};
    case kBandD: break;
  }
  return {"0", "100", listScoreD, &listAvatarPlayerD};
}

void LeadBoard::Methods(MethodTable<LeadBoard>& m) {
  m.add("CallStart", &LeadBoard::CallStart);
  m.add("ButtonEditClick", &LeadBoard::ButtonEditClick);
  m.add("ButtonSaveClick", &LeadBoard::ButtonSaveClick);
  m.add("ButtonExitClick", &LeadBoard::ButtonExitClick);
}

void LeadBoard::VisitFields(FieldVisitor& v) {
  v.field("loadingCicle", loadingCicle);
  v.field("listScoreParent", listScoreParent);
  v.field("listScoreA", listScoreA);
  v.field("listScoreB", listScoreB);
  v.field("listScoreC", listScoreC);
  v.field("listScoreD", listScoreD);
  v.field("butSave", butSave);
  v.field("butExit", butExit);
  v.field("myInput", myInput);
  v.field("myIndex", myIndex);
  v.field("myName", myName);
  v.field("myScore", myScore);
  v.field("myBadge", myBadge);
  v.field("myAvatar", myAvatar);
  v.field("containMyAvatar", containMyAvatar);
  v.field("containWeapon", containWeapon);
  v.field("avatarTop", avatarTop);
  // CallStart sets gm and editing anew at each opening, so neither needs a value from a file.
  v.field("gm", gm, FieldFlag::NoFile);
  v.field("editing", editing, FieldFlag::NoFile);
  v.field("selectAvatar", selectAvatar);
  v.field("neutralAvatar", neutralAvatar);
}

GetInforTop1* LeadBoard::topWidget() const { return ComponentOn<GetInforTop1>(avatarTop.get()); }

// Does nothing while gm is empty or when the level screen has no rank bar.
void LeadBoard::ShowOwnAvatarOnRankBar(const AssetRef<Sprite>& sprite) {
  if (GameManager* screen = gm.get())
    if (MineRankController* bar = ComponentOn<MineRankController>(screen->mineRankBar.get()))
      ShowSprite(bar->myAvatar, sprite);
}

void LeadBoard::SetRankBarText(const std::string& text) {
  if (GameManager* screen = gm.get())
    if (MineRankController* bar = ComponentOn<MineRankController>(screen->mineRankBar.get()))
      SetText(bar->myRank.get(), text);
}

// Puts the editor away and shows local values before any request starts, so the own row is filled
// even if the post fails.
void LeadBoard::CallStart() {
  SetActive(butSave, false);
  SetActive(butExit, false);
  if (InputField* input = myInput.get()) input->gameObject().SetActive(false);
  if (Text* name = myName.get()) name->gameObject().SetActive(true);

  const SettingsStore& store = SavedProgress(runtime());
  SetText(myIndex.get(), kUnknownOwnRank);
  SetText(myName.get(), store.GetString(keys::kYourName, kNoName));
  SetText(myScore.get(), std::to_string(store.GetInt(keys::kLevCount, 1)));
  ShowSprite(myBadge, OwnBadge());

  GameManager* screen = TheLevelScreen(*this);
  // gm has to be set before the two rank bar calls below, because both find the bar through it.
  gm = screen;
  ShowSprite(myAvatar, BuiltInAvatar(*this, store.GetInt(keys::kIndexAvatar, 1)));
  ShowOwnAvatarOnRankBar(myAvatar ? myAvatar->sprite : AssetRef<Sprite>());
  SetRankBarText("???");

  SetActive(loadingCicle, true);
  SetActive(listScoreParent, false);
  editing = false;
  SetActive(selectAvatar, false);

  if (store.GetInt(keys::kUseMyImage, 0) == 1 && Modules::imageAvatar)
    StartCoroutine(Modules::UpAvatar(runtime(), Modules::imageAvatar));
  // The post starts without waiting for the photo upload above; only its own result decides
  // whether CallBack loads the lists.
  StartCoroutine(Modules::PostScore(runtime(), [this](bool result) { CallBack(result); }));
}

// After a failed post nothing is fetched: the local values, the "?" and the loading indicator stay
// as CallStart left them. The order of the starts does not fix the order of the replies.
void LeadBoard::CallBack(bool result) {
  if (!result) return;
  StartCoroutine(GetMyScore());
  StartCoroutine(GetScoreD());
  StartCoroutine(GetScoreC());
  StartCoroutine(GetScoreB());
  StartCoroutine(GetScoreA());
}

// Applies the record field by field and stops at the first one that is missing, so later parts of
// the row keep the local values from CallStart. A reply without data or without a rank changes
// nothing.
Routine LeadBoard::GetMyScore() {
  RequestWait wait = FetchMyRecord(runtime());
  while (wait.Waiting()) co_await wait.Next();
  const std::optional<OwnRecord> own = ReadOwnRecord(wait.Text());
  if (!own) co_return;
  const BoardRecord& record = own->record;
  const int32_t rank = own->rank;
  SetText(myIndex.get(), std::to_string(rank));
  if (GameObject* holder = containMyAvatar.get()) DecoratePlace(*holder, rank);
  const bool ordinaryPlace = rank < 1 || rank > 4;
  // Rank 1500 is written above and replaced by "?" here, while the rank bar still gets "1500";
  // rank 999 stays visible in both.
  if (ordinaryPlace && rank >= kFirstHiddenOwnRank) SetText(myIndex.get(), kUnknownOwnRank);
  SetRankBarText(MineRankController::RankText(rank));

  const std::optional<std::string_view> name = record.Text(1);
  if (!name) co_return;
  SetText(myName.get(), *name);
  const std::optional<std::string_view> score = record.Text(2);
  if (!score) co_return;
  SetText(myScore.get(), *score);
  // Field 2 is used twice: as text for the score and as a number that picks the badge. If it is no
  // number, the score is still shown but the badge and avatar stay.
  const std::optional<int32_t> level = record.Number(2);
  if (!level) co_return;
  ShowSprite(myBadge, Modules::GetBadgeForLevel(*level));

  const std::optional<int32_t> avatar = record.Avatar(4, BuiltInAvatarCount(*this));
  if (!avatar) co_return;
  // Zero or less means the player uses a photo. Its address comes from the device identifier, not
  // from the record; without one the picture already shown stays.
  if (*avatar <= 0) {
    if (const std::optional<std::string> url = OwnPhotoAddress(runtime())) StartCoroutine(LoadMyAvatar(*url));
    co_return;
  }
  const AssetRef<Sprite> sprite = BuiltInAvatar(*this, *avatar);
  ShowSprite(myAvatar, sprite);
  ShowOwnAvatarOnRankBar(sprite);
}

Routine LeadBoard::LoadMyAvatar(std::string url) {
  return DownloadPhoto(runtime(), std::move(url), myAvatar, neutralAvatar,
                       [this](const AssetRef<Sprite>& sprite) { ShowOwnAvatarOnRankBar(sprite); });
}

// Loads one band from request to finished rows. The old rows stay on screen during the wait and
// are replaced only after the reply is there.
Routine LeadBoard::GetScoreBand(BandId id) {
  const Band b = band(id);
  // Band B sends minScore 500 and maxScore 1000; band A sends no maxScore at all, which leaves it
  // open at the top.
  std::vector<FormField> form{{"limit", std::to_string(Modules::maxScoreGet)}, {"minScore", b.minScore}};
  if (b.maxScore) form.push_back({"maxScore", b.maxScore});
  RequestWait wait = RequestWait::PostForm(runtime(), Modules::linkGetScores, form);
  while (wait.Waiting()) co_await wait.Next();
  const std::string text = wait.Text();

  GameObject* list = b.list.get();
  GameObject* firstRow = list ? Child(*list, 1) : nullptr;
  if (firstRow == nullptr) {
    ReportMissing(*this, "GetScoreBand", "a band list has no row template (child 1)");
    co_return;
  }
  // Hidden before the reply is parsed, so a reply without data leaves no template row on show; the
  // row is switched on again only once there are records.
  firstRow->SetActive(false);
  const BoardReply reply = ParseBoardReply(text);
  if (reply.noData) {
    if (id == kBandD) {
      SetActive(loadingCicle, true);
      SetActive(listScoreParent, false);
    }
    co_return;
  }
  // FillRow appends one slot per row, so the slots must start empty for slot i to belong to place
  // i + 1.
  b.photos->clear();
  if (id == kBandD) SetActive(listScoreParent, true);
  // The template at child 1 exists here, so the list has at least two children and begin() + 2 is
  // valid. The pointers are copied out first because destroying rows may change the child list
  // being walked.
  const std::vector<Transform*> copies(list->transform().children().begin() + 2, list->transform().children().end());
  for (Transform* copy : copies) Destroy(copy->gameObject().ref());
  firstRow->SetActive(true);

  for (std::size_t i = 0; i < reply.records.size(); ++i) {
    // Three records fill the template and two copies of it. The copies are taken after the
    // template was filled with the first record, so FillRow must overwrite what they inherit.
    GameObject* row = i == 0 ? firstRow : Instantiate(firstRow->ref(), &list->transform());
    if (!FillRow(id, *row, reply.records[i], static_cast<int>(i) + 1)) co_return;
  }
  if (id == kBandD) SetActive(loadingCicle, false);
}

// The place comes from the position in the reply, not from the record. Fields are shown as they
// are read, so a false result can leave the row partly filled; the caller then stops the band.
bool LeadBoard::FillRow(BandId id, GameObject& row, const BoardRecord& record, int place) {
  GameObject* avatarHolder = Named(row, "Avatar");
  if (avatarHolder) DecoratePlace(*avatarHolder, place);
  if (GameObject* index = avatarHolder ? Named(*avatarHolder, "BGIndex") : nullptr)
    SetText(ComponentOn<Text>(Child(*index, 0)), std::to_string(place));
  const bool first = place == 1;
  GetInforTop1* top = first ? topWidget() : nullptr;

  const std::optional<std::string_view> name = record.Text(1);
  if (!name) return false;
  SetText(ComponentOn<Text>(Named(row, "Name")), *name);
  if (top) SetText(top->nameTop.get(), *name);

  const std::optional<std::string_view> score = record.Text(2);
  if (!score) return false;
  SetText(ComponentOn<Text>(Named(row, "Score")), *score);
  const std::optional<int32_t> level = record.Number(2);
  if (!level) return false;
  ShowSprite(ComponentOn<UiImage>(Named(row, "Badge")), Modules::GetBadgeForLevel(*level));

  const std::optional<std::string_view> weapon = record.Text(3);
  if (!weapon) return false;
  ShowSprite(ComponentOn<UiImage>(Named(row, "Weapon")), GetWeaponFollowName(std::string(*weapon)));

  const std::optional<int32_t> avatar = record.Avatar(4, BuiltInAvatarCount(*this));
  if (!avatar) return false;
  Band b = band(id);
  // The slot is added before a download can start, so the photo callback finds index place - 1. It
  // stays empty for a built-in avatar.
  b.photos->emplace_back();
  GameObject* frame = avatarHolder ? Child(*avatarHolder, 0) : nullptr;
  UiImage* image = ComponentOn<UiImage>(frame ? Child(*frame, 0) : nullptr);
  if (*avatar > 0) {
    const AssetRef<Sprite> sprite = BuiltInAvatar(*this, *avatar);
    ShowSprite(image, sprite);
    if (top) ShowSprite(top->avatarTop, sprite);
    return true;
  }
  // Field 5 is required only here, for a record whose avatar number is zero or less.
  const std::optional<std::string_view> photo = record.Text(5);
  if (!photo) return false;
  // Until the photo arrives neither the row nor the top-1 widget keeps a picture of someone else.
  ShowSprite(image, neutralAvatar);
  if (top) ShowSprite(top->avatarTop, neutralAvatar);
  const std::optional<std::string> url = PlayerPhotoAddress(runtime(), *photo);
  // Without a usable address or an image to show it in, nothing is downloaded and the neutral
  // picture remains; the row still counts as filled.
  if (url && image) {
    const int index = place - 1;
    const ComponentRef<UiImage> target(image);
    switch (id) {
      case kBandA: StartCoroutine(LoadAvatarPlayerA(*url, index, target)); break;
      case kBandB: StartCoroutine(LoadAvatarPlayerB(*url, index, target)); break;
      case kBandC: StartCoroutine(LoadAvatarPlayerC(*url, index, target)); break;
      case kBandD: StartCoroutine(LoadAvatarPlayerD(*url, index, target)); break;
    }
  }
  return true;
}

// This and the next three differ only in the band they pass on; LoadAvatarPlayer does the work.
Routine LeadBoard::LoadAvatarPlayerA(std::string url, int index, ComponentRef<UiImage> avatar) {
  return LoadAvatarPlayer(kBandA, std::move(url), index, std::move(avatar));
}
Routine LeadBoard::LoadAvatarPlayerB(std::string url, int index, ComponentRef<UiImage> avatar) {
  return LoadAvatarPlayer(kBandB, std::move(url), index, std::move(avatar));
}
Routine LeadBoard::LoadAvatarPlayerC(std::string url, int index, ComponentRef<UiImage> avatar) {
  return LoadAvatarPlayer(kBandC, std::move(url), index, std::move(avatar));
}
Routine LeadBoard::LoadAvatarPlayerD(std::string url, int index, ComponentRef<UiImage> avatar) {
  return LoadAvatarPlayer(kBandD, std::move(url), index, std::move(avatar));
}

// The callback runs only when the photo arrived and its image still exists. It looks up the slots
// at that moment instead of keeping a pointer to one, since a reload may have cleared the vector
// meanwhile.
Routine LeadBoard::LoadAvatarPlayer(BandId id, std::string url, int index, ComponentRef<UiImage> avatar) {
  return DownloadPhoto(runtime(), std::move(url), avatar, neutralAvatar, [this, id, index](const AssetRef<Sprite>& sprite) {
    std::vector<std::shared_ptr<const SpritePicture>>& photos = *band(id).photos;
    // A newer load may hold fewer rows: index 7 with five slots is skipped instead of written past
    // the end.
    if (static_cast<std::size_t>(index) < photos.size()) photos[static_cast<std::size_t>(index)] = sprite->picture();
    if (index == 0)
      if (GetInforTop1* top = topWidget()) ShowSprite(top->avatarTop, sprite);
  });
}

// Place 3 gets bgTop3 and neither mark, place 1 gets bgTop1 and the first-place mark, and place 12
// gets bgOther and the ordinary mark. Without a level screen the background stays, but the marks
// are still set.
void LeadBoard::DecoratePlace(GameObject& holder, int place) const {
  const GameManager* screen = gm.get();
  if (screen) {
    const AssetRef<Sprite>* background = &screen->bgOther;
    if (place == 1) background = &screen->bgTop1;
    if (place == 2) background = &screen->bgTop2;
    if (place == 3) background = &screen->bgTop3;
    if (place == 4) background = &screen->bgTop4;
    ShowSprite(holder.GetComponent<UiImage>(), *background);
  }
  if (GameObject* mark = Child(holder, kFirstPlaceMark)) mark->SetActive(place == 1);
  if (GameObject* mark = Child(holder, kOrdinaryPlaceMark)) mark->SetActive(place < 1 || place > 4);
}

// Finds the weapon by the name of its object under containWeapon. An unknown name gives an empty
// sprite, which FillRow still assigns, so a copied row does not keep the first row's weapon.
AssetRef<Sprite> LeadBoard::GetWeaponFollowName(const std::string& nameWeapon) const {
  GameObject* catalogue = containWeapon.get();
  if (!catalogue) return {};
  for (Transform* child : catalogue->transform().children()) {
    if (child->gameObject().name != nameWeapon) continue;
    const UiImage* picture = ComponentOn<UiImage>(Child(child->gameObject(), 0));
    return picture ? picture->sprite : AssetRef<Sprite>();
  }
  return {};
}

// The editing flag makes a second click harmless: it would otherwise replace the typed text with
// the shown name again.
void LeadBoard::ButtonEditClick() {
  if (editing) return;
  editing = true;
  SetActive(selectAvatar, true);
  PlayState(selectAvatar, "ContainInfoShow");
  if (GameManager* screen = gm.get())
    if (GameObject* cells = screen->containAvatar.get())
      for (Transform* cell : cells->transform().children()) {
        // The mark follows the choice held in memory, which may differ from the saved one; a cell
        // without an AvatarChoose is left unmarked.
        const AvatarChoose* choose = cell->gameObject().GetComponent<AvatarChoose>();
        if (GameObject* mark = Child(cell->gameObject(), 0))
          mark->SetActive(choose && choose->indexAvatar == Modules::indexAvatar);
      }
  if (InputField* input = myInput.get()) {
    input->gameObject().SetActive(true);
    input->SetText(myName ? myName->text : "");
  }
  if (Text* name = myName.get()) name->gameObject().SetActive(false);
  SetActive(butSave, true);
  SetActive(butExit, true);
}

// Shared by save and exit. It leaves the cleaned name in the input field, where ButtonSaveClick
// picks it up.
void LeadBoard::CloseEditor() {
  editing = false;
  PlayState(selectAvatar, "ContainInfoHide");
  InputField* input = myInput.get();
  if (!input) return;
  // ";" and line feeds cannot travel in a record; a name made only of them keeps the shown name.
  const std::string typed = StripRecordSeparators(input->text());
  // "A;B" becomes "AB", while ";;" becomes empty and is replaced by the name on the panel.
  input->SetText(typed.empty() && myName ? myName->text : typed);
}

// CloseEditor has to come first so that the stored name is the cleaned one. The settings must be
// written before CallStart, which reads the name, the avatar number and the photo flag back from
// them.
void LeadBoard::ButtonSaveClick() {
  if (!editing) return;
  CloseEditor();
  SettingsStore& store = SavedProgress(runtime());
  if (InputField* input = myInput.get()) store.SetString(keys::kYourName, input->text());
  store.SetInt(keys::kIndexAvatar, Modules::indexAvatar);
  store.SetInt(keys::kUseMyImage, Modules::useMyAvatar);
  store.Save();
  CallStart();
}

// Closes the editor without writing settings or loading again, so it hides the controls itself,
// which CallStart does after a save.
void LeadBoard::ButtonExitClick() {
  if (!editing) return;
  CloseEditor();
  SetActive(butSave, false);
  SetActive(butExit, false);
  if (InputField* input = myInput.get()) input->gameObject().SetActive(false);
  if (Text* name = myName.get()) name->gameObject().SetActive(true);
}

}  // namespace orchard
