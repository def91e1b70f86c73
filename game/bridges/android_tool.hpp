#pragma once
// AndroidTool: the game's only door to the host activity (platform/host). It asks for adverts and
// service pages by the host's method names, each request writing its log line first and waiting for
// nothing, and it runs a rewarded video's reward only when the host's text message "AdSuccessCallBack"
// names the kind (delivered on the game thread between frames).
//
// The bridge lives on its own scene object "AndroidObj", made on first use of single() and kept across
// scene changes; if that object is destroyed anyway, the next use makes a fresh one with empty entries.
//
// Reward registration: CallAdEvent stores its callback as the kind's entry, replacing what was there,
// and the entry stays registered (a later success of that kind runs it again) until RemoveEvent. So the
// entry of a kind always holds the callback of its latest request, and a callback keeps the reward it
// was made for. A success message that is no number, names no kind, or finds no callback is logged as an
// error and changes nothing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/bridges/ad_kind.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/host/host_activity.hpp"
#include "platform/host/host_methods.hpp"

namespace orchard {

class Runtime;

class AndroidTool : public Component {
 public:
  // The name of the bridge's object, to which the host addresses its messages.
  static inline const std::string objName = kHostObjectName;
  // The host methods.
  static inline const std::string gameVideo1{host_methods::kRewardedVideo};
  static inline const std::string gameVideo2{host_methods::kInterstitial};
  static inline const std::string gameVideo3{host_methods::kButtonInterstitial};
  static inline const std::string gameVideo4{host_methods::kCustomerService};
  static inline const std::string gameVideo5{host_methods::kMoreGames};
  static inline const std::string gameVideo6{host_methods::kExit};
  static inline const std::string gameVideo7{host_methods::kTimedAdvert};
  static inline const std::string gameVideo8{host_methods::kDeleteAllAdverts};
  static inline const std::string showBanner{host_methods::kBanner};
  static inline const std::string Version{host_methods::kVersion};
  static inline const std::string showPrivacy{host_methods::kPrivacy};

  // Kind number → its callbacks, run in order (in practice one); an empty list is an empty entry.
  // Made at set-up with an empty entry for every kind.
  std::map<int32_t, std::vector<AdCallBack>> actions;
  // The host activity every request is called on (the runtime's HostActivity service at set-up); none
  // means each request only logs that no host is there, and the caller goes on.
  HostActivity* jo = nullptr;

  // The bridge of `runtime`, made on first use (see above).
  static AndroidTool& single(Runtime& runtime);

  static void Methods(MethodTable<AndroidTool>& m);
  // Set-up: the entries, the host.
  void Awake() override;
  void OnDestroy() override;

  // --- requests: each logs its line, then calls its host method ---
  // Registers callBack as the entry of `type` (replacing it), then Ad1Func(type).
  void CallAdEvent(AndroidToolEnum type, AdCallBack callBack);
  // "视频广告<kind name>", then "GameVideo1" with the kind's number; stores no callback.
  void Ad1Func(AndroidToolEnum i);
  void Ad2Func();       // "插屏广告", "ChaPing"
  void Ad3Func();       // "按钮插屏广告", "BtnChaPing"
  void KeFu();          // "联系客服", "KeFu"
  void MoreGame();      // "更多精彩", "MoreGame"
  void ExitCallBack();  // "退出广告", "GameToAndroidExit"
  void TimerAD();       // "计时广告", "TimerAD"
  void DeleteAllAD();   // "删除广告", "DeleteAllAD"
  void AdBanner();      // "Banner广告", "ShowBanner"
  void IniVersion();    // "选择版本", "Version"
  void ShowYs();        // "显示隐私协议", "showPrivacy"
  // Takes callBack out of the entry of `type`; the others in it stay.
  void RemoveEvent(AndroidToolEnum type, const AdCallBack& callBack);

  // --- the host's messages ---
  // A rewarded video of kind iStr (decimal) was watched to the end: runs the kind's callbacks.
  void AdSuccessCallBack(const std::string& iStr);
  // Stores the distribution channel (settings key "VersionNum"), as set, with no explicit save.
  void SetVersion(const std::string& channel);

  // --- channel queries ---
  // The stored channel, "" when none.
  std::string GetVersion();
  // "Vivo" shows kefu; "Oppo" shows moregame, then kefu; anything else changes nothing. Never hides.
  void UpdateVersion(ObjectRef kefu, ObjectRef moregame);

 private:
  void CallHost(const char* logLine, const std::string& method, const std::vector<std::string>& args = {});

  static inline ComponentRef<AndroidTool> _single;
};

}  // namespace orchard
