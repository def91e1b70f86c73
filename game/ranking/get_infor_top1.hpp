#pragma once
// The top-1 widget: name, avatar and badge of the best player on the board. From its start it shows the
// player's own name, avatar and badge, and keeps them until the top record arrives (and when none
// does); it loads once, when it starts (upload of the own photo when one is in use and held, post of the
// record, then the board's first record). Afterwards only the leaderboard writes its name and avatar.

#include <string>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Text;
class UiImage;

class GetInforTop1 : public Component {
 public:
  ComponentRef<Text> nameTop;
  ComponentRef<UiImage> avatarTop;
  ComponentRef<UiImage> bagdeTop;
  // Shown while the top player's photo is fetched (never the player's own avatar beside their name).
  AssetRef<Sprite> neutralAvatar;

  static void Methods(MethodTable<GetInforTop1>& m);
  void VisitFields(FieldVisitor& v) override;

  void Start() override;

  void CallReload();
  void CallBack(bool result);
  Routine GetScore();
  Routine LoadTopAvatar(std::string url);
};

}  // namespace orchard
