/*
 * Passes the game's requests to the host activity and turns the host's answers back into rewards.
 * Every request goes through CallHost, which logs and then calls the host if there is one. A
 * rewarded video takes two steps: CallAdEvent files the callback under the kind's number and sends
 * the request, and a later AdSuccessCallBack looks that number up and runs what it finds. The map
 * of callbacks belongs to the component, so it lasts as long as the bridge object.
 */
#include "game/bridges/android_tool.hpp"

#include <algorithm>

#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

AndroidTool& AndroidTool::single(Runtime& runtime) {
  AndroidTool* bridge = _single.get();
  // A handle left from another runtime (tests run several in one process) counts as none.
  if (bridge && &bridge->runtime() == &runtime && !bridge->markedForDestroy()) return *bridge;
  GameObject* object = runtime.scene().CreateObject(objName);
  bridge = object->AddComponent<AndroidTool>();
  _single = bridge;
  runtime.scene().DontDestroyOnLoad(*object);
  return *bridge;
}

void AndroidTool::Methods(MethodTable<AndroidTool>& m) {
  m.add("AdSuccessCallBack", &AndroidTool::AdSuccessCallBack);
  m.add("SetVersion", &AndroidTool::SetVersion);
}

void AndroidTool::Awake() {
  actions.clear();
  // An entry for each declared kind, even an empty one, lets AdSuccessCallBack tell an unknown
  // number from a known kind with nothing registered.
  for (AndroidToolEnum kind : kAndroidToolKinds) actions[static_cast<int32_t>(kind)] = {};
  jo = runtime().services().get<HostActivity>();
}

void AndroidTool::OnDestroy() {
  // The handle may already name a newer bridge, made for another runtime; destroying an older one
  // must not clear it.
  if (_single.get() == this) _single = {};
}

void AndroidTool::CallHost(const char* logLine, const std::string& method, const std::vector<std::string>& args) {
  runtime().log().Info(logLine);
  if (jo)
    jo->Call(method, args);
  else
    runtime().log().Info("AndroidTool: no host activity; " + method + " not called");
}

void AndroidTool::CallAdEvent(AndroidToolEnum type, AdCallBack callBack) {
  // The callback is filed before the request goes out, so even an answer that came during the call
  // would find it. An empty callBack still clears the old one, and a success is then reported as
  // having no callback.
  std::vector<AdCallBack>& entry = actions[static_cast<int32_t>(type)];
  entry.clear();
  if (callBack) entry.push_back(std::move(callBack));
  Ad1Func(type);
}

void AndroidTool::Ad1Func(AndroidToolEnum i) {
  // VideoClick logs its name after the prefix and sends "1", the form ParseAdKindNumber reads
  // back.
  const std::string line = "视频广告" + NameOf(i);
  CallHost(line.c_str(), gameVideo1, {std::to_string(static_cast<int32_t>(i))});
}

void AndroidTool::Ad2Func() { CallHost("插屏广告", gameVideo2); }
void AndroidTool::Ad3Func() { CallHost("按钮插屏广告", gameVideo3); }
void AndroidTool::KeFu() { CallHost("联系客服", gameVideo4); }
void AndroidTool::MoreGame() { CallHost("更多精彩", gameVideo5); }
void AndroidTool::ExitCallBack() { CallHost("退出广告", gameVideo6); }
void AndroidTool::TimerAD() { CallHost("计时广告", gameVideo7); }
void AndroidTool::DeleteAllAD() { CallHost("删除广告", gameVideo8); }
void AndroidTool::AdBanner() { CallHost("Banner广告", showBanner); }
void AndroidTool::IniVersion() { CallHost("选择版本", Version); }
void AndroidTool::ShowYs() { CallHost("显示隐私协议", showPrivacy); }

void AndroidTool::RemoveEvent(AndroidToolEnum type, const AdCallBack& callBack) {
  auto entry = actions.find(static_cast<int32_t>(type));
  if (entry == actions.end()) return;
  std::vector<AdCallBack>& callbacks = entry->second;
  // The search runs backwards, so of equal callbacks the latest goes. A reverse iterator's base()
  // lies one past its element, hence the next: in A, B, A the match is index 2, last.base() is 3
  // and std::next(last).base() is 2.
  if (auto last = std::find(callbacks.rbegin(), callbacks.rend(), callBack); last != callbacks.rend())
    callbacks.erase(std::next(last).base());
}

void AndroidTool::AdSuccessCallBack(const std::string& iStr) {
  const std::optional<int32_t> kind = ParseAdKindNumber(iStr);
  if (!kind) {
    runtime().ReportError(*this, "AdSuccessCallBack", "\"" + iStr + "\" is no advert kind number; no reward");
    return;
  }
  auto entry = actions.find(*kind);
  if (entry == actions.end()) {
    runtime().ReportError(*this, "AdSuccessCallBack", "no advert kind " + std::to_string(*kind) + "; no reward");
    return;
  }
  if (entry->second.empty()) {
    runtime().ReportError(*this, "AdSuccessCallBack", "此委托没有数据" + NameOf(static_cast<AndroidToolEnum>(*kind)));
    return;
  }
  // A copy: a reward may register a callback again while the list runs.
  const std::vector<AdCallBack> callbacks = entry->second;
  for (const AdCallBack& callback : callbacks) callback();
}

void AndroidTool::SetVersion(const std::string& channel) {
  SavedProgress(runtime()).SetString(keys::kVersionNum, channel);
}

std::string AndroidTool::GetVersion() { return SavedProgress(runtime()).GetString(keys::kVersionNum, ""); }

void AndroidTool::UpdateVersion(ObjectRef kefu, ObjectRef moregame) {
  runtime().log().Info("zzz更新版本配置");
  const std::string channel = GetVersion();
  if (channel == "Vivo") {
    if (kefu) kefu->SetActive(true);
  } else if (channel == "Oppo") {
    if (moregame) moregame->SetActive(true);
    if (kefu) kefu->SetActive(true);
  }
}

}  // namespace orchard
