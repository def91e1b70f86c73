#pragma once
// The game's calls into the platform bridges that later work builds: the host activity's adverts, the
// analytics SDK and the social-network controller. Each call goes through here; while a bridge is
// missing the call logs one clear line and does nothing else.
//
// Advert and analytics bridges are runtime services (runtime.services().add<AdBridge>(...)); the social
// controller is the scene object published as Modules.FBController, whose events are methods called by
// their exact names.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace orchard {

class Runtime;

// The host activity's advert bridge ("AndroidObj").
class AdBridge {
 public:
  virtual ~AdBridge() = default;
  // An interstitial advert request.
  virtual void Ad2Func() = 0;
  // A rewarded-video request; `onWatched` runs for each success message the host sends for it.
  virtual void RequestRewardedVideo(std::function<void()> onWatched) = 0;
};

enum class ProgressionStatus { Start, Complete };

// The analytics SDK's progression events.
class AnalyticsBridge {
 public:
  virtual ~AnalyticsBridge() = default;
  virtual void Progression(ProgressionStatus status, const std::string& name, std::optional<int> score) = 0;
};

// AndroidTool.single.Ad2Func(): an interstitial advert request.
void RequestInterstitial(Runtime& runtime);
// AndroidTool.single.CallAdEvent(VideoClick, ...): a rewarded video whose every reported success runs
// `onWatched` (never the request itself).
void RequestRewardedVideo(Runtime& runtime, std::function<void()> onWatched);
// A progression event, e.g. (Start, "game").
void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name,
                    std::optional<int> score = std::nullopt);
// Calls each named app-event method on the social controller (Modules.FBController), in order; skipped
// silently while the controller is absent.
void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events);

}  // namespace orchard
