/*
 * Connects the game to the social SDK and stores the player's id, name and picture in Modules.
 * Awake lets one controller stay, starts the SDK and checks the login; a login by button reaches
 * the same check through LoginReadCallback. DealWithFBMenus then sends two independent requests,
 * whose answers each fill their own fields. Methods look the SDK up when called and do nothing
 * without it.
 */
#include "game/bridges/facebook_controller.hpp"

#include <algorithm>

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/social/social_sdk.hpp"

namespace orchard {
namespace {

// The request in DealWithFBMenus and the link in DisplayProfilePic spell this size out as text, so
// all three have to change together.
constexpr int kPictureSize = 128;

}  // namespace

// These strings are the names that LogSocialEvents and other senders use; changing one here cuts
// off callers that still send the old text.
void FacebookController::Methods(MethodTable<FacebookController>& m) {
  m.add("FBlogin", &FacebookController::FBlogin);
  m.add("ShareWithFriends", &FacebookController::ShareWithFriends);
  m.add("InviteFriends", &FacebookController::InviteFriends);
  m.add("LogGame_startEvent", &FacebookController::LogGame_startEvent);
  m.add("LogGame_endEvent", &FacebookController::LogGame_endEvent);
  m.add("LogGame_end_endlessEvent", &FacebookController::LogGame_end_endlessEvent);
  m.add("LogGame_end_levelsEvent", &FacebookController::LogGame_end_levelsEvent);
  m.add("LogAd_shown_interstitialEvent", &FacebookController::LogAd_shown_interstitialEvent);
  m.add("LogOmc_shownEvent", &FacebookController::LogOmc_shownEvent);
  m.add("LogRewarded_shownEvent", &FacebookController::LogRewarded_shownEvent);
}

SocialSdk* FacebookController::sdk() const { return runtime().services().get<SocialSdk>(); }

void FacebookController::Awake() {
  // Returning before installed_ is set matters: the duplicate's OnDestroy then leaves the flag
  // alone, and the first controller stays the only one.
  if (install) {
    Destroy(gameObject().ref());
    return;
  }
  install = true;
  installed_ = true;
  DontDestroyOnLoad(gameObject().ref());
  if (SocialSdk* social = sdk()) {
    auto activateAndCheck = [this, social] {
      social->ActivateApp();
      DealWithFBMenus(social->IsLoggedIn());
    };
    // An SDK that is already up is used at once; otherwise the same steps wait for Init to finish.
    if (social->IsInitialized())
      activateAndCheck();
    else
      social->Init(activateAndCheck);
  } else {
    runtime().log().Info("FacebookController: this build has no social-network SDK; social calls do nothing");
  }
  // Published with or without an SDK, so messages still arrive and end at each method's own null
  // check.
  Modules::FBController = gameObject().ref();
}

void FacebookController::OnApplicationPause(bool paused) {
  // Only the return to the foreground counts; each one reports the app as active again,
  // initialising the SDK first if that has not happened yet.
  if (paused) return;
  SocialSdk* social = sdk();
  if (!social) return;
  if (social->IsInitialized())
    social->ActivateApp();
  else
    social->Init([social] { social->ActivateApp(); });
}

void FacebookController::OnDestroy() {
  if (installed_) install = false;
}

void FacebookController::FBlogin() {
  if (SocialSdk* social = sdk())
    social->LogInWithReadPermissions({"user_friends", "public_profile", "email"},
                                     [this](const SocialResult& result) { LoginReadCallback(result); });
}

void FacebookController::LoginReadCallback(const SocialResult& result) {
  if (!result.error.empty()) {
    runtime().log().Info(result.error);
    return;
  }
  SocialSdk* social = sdk();
  // A result without an error does not prove a login, so the SDK itself is asked.
  const bool loggedIn = social && social->IsLoggedIn();
  runtime().log().Info(loggedIn ? "FB is logged in" : "FB is not logged in");
  DealWithFBMenus(loggedIn);
}

void FacebookController::DealWithFBMenus(bool isLoggedIn) {
  SocialSdk* social = sdk();
  if (!isLoggedIn || !social) return;
  social->GraphGet("/me?fields=first_name", [this](const SocialResult& result) { DisplayUsername(result); });
  social->GraphGet("/me/picture?type=square&height=128&width=128",
                   [this](const SocialResult& result) { DisplayProfilePic(result); });
  // The id comes from the token at hand, so it is set without waiting for the two answers.
  Modules::myFBId = social->AccessTokenUserId();
}

void FacebookController::DisplayUsername(const SocialResult& result) {
  if (!result.error.empty()) {
    runtime().log().Info(result.error);
    return;
  }
  // An answer without the name keeps the name we have rather than blanking it.
  if (auto name = result.dictionary.find("first_name"); name != result.dictionary.end()) Modules::myFBName = name->second;
}

void FacebookController::DisplayProfilePic(const SocialResult& result) {
  // An answer without a picture leaves the earlier avatar and link in place.
  if (!result.texture || result.texture->empty()) return;
  SocialSdk* social = sdk();
  // Checked before anything is stored, so the avatar and its link change together or not at all.
  if (!social) return;
  // A picture smaller than asked is cut at its own size, not read past its edge.
  const int width = std::min(kPictureSize, result.texture->width());
  // A picture 200 wide and 100 high gives a rectangle of 128 by 100, taken from the lower left
  // corner.
  const int height = std::min(kPictureSize, result.texture->height());
  auto picture = SpritePicture::FromImage(*result.texture, "myFBAvatar");
  Modules::myFBAvatar = AssetRef<Sprite>(
      std::make_shared<Sprite>("myFBAvatar", std::move(picture), LowerLeftRect{0, 0, width, height}, Pivot{0, 0}, 100.0f));
  Modules::myFBAvatarLink = social->GraphBaseUrl() + social->AccessTokenUserId() + "/picture?g&width=128&height=128";
  runtime().log().Info(Modules::myFBAvatarLink);
}

void FacebookController::ShareWithFriends() {
  if (SocialSdk* social = sdk()) social->FeedShare(FeedShareRequest{"", "", "Name", "CAP", "DES", "", ""});
}

void FacebookController::InviteFriends() {
  if (SocialSdk* social = sdk())
    social->AppRequest(AppInvitation{"This game is awesome, join me. now.", "Invite your friends to join you", ""});
}

// Without an SDK the event is dropped silently, since Awake has already logged that there is none.
void FacebookController::logEvent(const char* name) {
  if (SocialSdk* social = sdk()) social->LogAppEvent(name);
}

void FacebookController::LogGame_startEvent() { logEvent("game_start"); }
void FacebookController::LogGame_endEvent() { logEvent("game_end"); }
void FacebookController::LogGame_end_endlessEvent() { logEvent("game_end_endless"); }
void FacebookController::LogGame_end_levelsEvent() { logEvent("game_end_levels"); }
void FacebookController::LogAd_shown_interstitialEvent() { logEvent("ad_shown_interstitial"); }
void FacebookController::LogOmc_shownEvent() { logEvent("omc_shown"); }
void FacebookController::LogRewarded_shownEvent() { logEvent("rewarded_shown"); }

}  // namespace orchard
