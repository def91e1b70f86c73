#pragma once
// The rank bar of the level screen (on GameManager.mineRankBar): the player's avatar and world rank. It
// loads when it starts and again after each cleared level (CallReload(false): the rank only); each load
// posts the player's record and, once the server confirmed it, fetches the own record. The rank shows
// "???" from each load until a reply with data arrives, and for ranks above 99999. Loads may overlap;
// the last reply wins, and reloadIcon is read when a reply is handled.

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Text;
class UiImage;

class MineRankController : public Component {
 public:
  ComponentRef<UiImage> myAvatar;
  ComponentRef<Text> myRank;
  bool reloadIcon = false;
  // Shown while the own photo is fetched.
  AssetRef<Sprite> neutralAvatar;

  static void Methods(MethodTable<MineRankController>& m);
  void VisitFields(FieldVisitor& v) override;

  void Start() override;

  void CallReload(bool reloadAvatar);
  void CallBack(bool result);
  Routine GetMyScore();
  Routine LoadMyAvatar(std::string url);

  // The rank as the bar shows it: r in decimal, "???" above 99999.
  static std::string RankText(int32_t rank);

 private:
  void CallReloadNamed(int32_t reloadAvatar) { CallReload(reloadAvatar != 0); }
};

}  // namespace orchard
