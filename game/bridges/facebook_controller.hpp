#pragma once
// The game's component for the social network. One instance lives for the whole process: the first one
// created survives scene changes and is published as Modules::FBController; a second one (a reloaded
// scene) removes itself before doing anything. It reaches the SDK through the runtime's SocialSdk service
// and does nothing social when the build has none. Nothing here changes play: every answer is stored in
// the record (myFBId, myFBName, myFBAvatar, myFBAvatarLink) or logged.
//
// Called by name (SendMessage, buttons): FBlogin, ShareWithFriends, InviteFriends and the seven app-event
// operations LogGame_startEvent ... LogRewarded_shownEvent, each sending its one event.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class SocialSdk;
struct SocialResult;

class FacebookController : public Component {
 public:
  // A controller has been set up in this process. Cleared when that controller's object is destroyed
  // (its runtime shut down), so a later runtime in the same process sets up its own.
  static inline bool install = false;

  static void Methods(MethodTable<FacebookController>& m);

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  // Login with the read permissions "user_friends", "public_profile", "email"; answered by LoginReadCallback.
  void FBlogin();
  void LoginReadCallback(const SocialResult& result);
  // When logged in: asks for the first name and the 128 × 128 picture, and stores the token's user id.
  void DealWithFBMenus(bool isLoggedIn);
  void DisplayUsername(const SocialResult& result);
  void DisplayProfilePic(const SocialResult& result);
  void ShareWithFriends();
  void InviteFriends();

  void LogGame_startEvent();
  void LogGame_endEvent();
  void LogGame_end_endlessEvent();
  void LogGame_end_levelsEvent();
  void LogAd_shown_interstitialEvent();
  void LogOmc_shownEvent();
  void LogRewarded_shownEvent();

 private:
  SocialSdk* sdk() const;
  void logEvent(const char* name);
  bool installed_ = false;  // this one is the process's controller
};

}  // namespace orchard
