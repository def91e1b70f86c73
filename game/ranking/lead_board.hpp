#pragma once
// The leaderboard panel. Each opening (CallStart) shows the player's local values with the rank "?",
// uploads the own photo when it is in use and held, and posts the player's record; once the server
// confirmed it, the own row ("GetMyScore.php") and the four bands ("GetScore.php": A from level 1000, B
// 500–1000, C 100–500, D 0–100, at most Modules.maxScoreGet rows each) load side by side. The lists show
// once band D brought data; until then the loading indicator stays. The panel keeps the rank bar and the
// top-1 widget in step with what it learns. The name editor (ButtonEditClick, ButtonSaveClick,
// ButtonExitClick) edits the name and, on the avatar panel, the avatar; saving writes them and loads again.
//
// A band list: child 0 is left alone (its caption), child 1 is the first row and the template of the
// others, copied at each load that brings data. A row has the children "Avatar" (place background; its
// child 0's child 0 the avatar, child 1 the first-place mark, child 2 the ordinary-place mark, "BGIndex"
// whose child 0 shows the place), "Name", "Score", "Badge" and "Weapon".
//
// A row whose photo is fetched shows neutralAvatar until the photo arrives, and keeps it when the fetch
// fails. A reply stops at its first bad record (record_grammar.hpp): what earlier
// records put on screen stays.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class BoardRecord;
class GameManager;
class InputField;
class Text;
class UiImage;

class LeadBoard : public Component {
 public:
  ObjectRef loadingCicle;
  ObjectRef listScoreParent;
  ObjectRef listScoreA;
  ObjectRef listScoreB;
  ObjectRef listScoreC;
  ObjectRef listScoreD;
  ObjectRef butSave;
  ObjectRef butExit;
  ComponentRef<InputField> myInput;
  ComponentRef<Text> myIndex;
  ComponentRef<Text> myName;
  ComponentRef<Text> myScore;
  ComponentRef<UiImage> myBadge;
  ComponentRef<UiImage> myAvatar;
  ObjectRef containMyAvatar;
  ObjectRef containWeapon;
  ObjectRef avatarTop;
  ComponentRef<GameManager> gm;
  // One slot per shown row of a band: the downloaded photo of that row, or empty.
  std::vector<std::shared_ptr<const SpritePicture>> listAvatarPlayerA;
  std::vector<std::shared_ptr<const SpritePicture>> listAvatarPlayerB;
  std::vector<std::shared_ptr<const SpritePicture>> listAvatarPlayerC;
  std::vector<std::shared_ptr<const SpritePicture>> listAvatarPlayerD;
  bool editing = false;
  ObjectRef selectAvatar;
  // Shown on an avatar whose photo is being fetched.
  AssetRef<Sprite> neutralAvatar;

  static void Methods(MethodTable<LeadBoard>& m);
  void VisitFields(FieldVisitor& v) override;

  void CallStart();
  void CallBack(bool result);
  Routine GetMyScore();
  Routine GetScoreA() { return GetScoreBand(kBandA); }
  Routine GetScoreB() { return GetScoreBand(kBandB); }
  Routine GetScoreC() { return GetScoreBand(kBandC); }
  Routine GetScoreD() { return GetScoreBand(kBandD); }
  Routine LoadMyAvatar(std::string url);
  Routine LoadAvatarPlayerA(std::string url, int index, ComponentRef<UiImage> avatar);
  Routine LoadAvatarPlayerB(std::string url, int index, ComponentRef<UiImage> avatar);
  Routine LoadAvatarPlayerC(std::string url, int index, ComponentRef<UiImage> avatar);
  Routine LoadAvatarPlayerD(std::string url, int index, ComponentRef<UiImage> avatar);
  AssetRef<Sprite> GetWeaponFollowName(const std::string& nameWeapon) const;

  void ButtonEditClick();
  void ButtonSaveClick();
  void ButtonExitClick();

 private:
  enum BandId { kBandA, kBandB, kBandC, kBandD };
  struct Band;
  Band band(BandId id);

  Routine GetScoreBand(BandId id);
  Routine LoadAvatarPlayer(BandId id, std::string url, int index, ComponentRef<UiImage> avatar);
  // Fills `row` from `record` at place `place`; false at the first field the record does not give.
  bool FillRow(BandId id, GameObject& row, const BoardRecord& record, int place);
  // The place background and marks of a row's "Avatar" (or of containMyAvatar).
  void DecoratePlace(GameObject& holder, int place) const;
  void ShowOwnAvatarOnRankBar(const AssetRef<Sprite>& sprite);
  void SetRankBarText(const std::string& text);
  class GetInforTop1* topWidget() const;
  void CloseEditor();
};

}  // namespace orchard
