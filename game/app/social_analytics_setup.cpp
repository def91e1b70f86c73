/*
 * Builds the analytics and social adapters for one run and ties them to the session. The collector
 * address is settled first, because it decides whether a queue, a sender and a delivery are made
 * at all. Both adapters lead to one EventLog, which is given the queue, and a frame hook polls the
 * delivery that works on that same queue. The adapters are published as services last, once the
 * objects they point to exist, and one shared struct owns them all until shutdown.
 */
#include "game/app/social_analytics_setup.hpp"

#include <chrono>
#include <memory>

#include "game/app/short_notice.hpp"
#include "game/state/saved_progress.hpp"

#include "platform/analytics/desktop_analytics.hpp"
#include "platform/analytics/event_delivery.hpp"
#include "platform/analytics/event_log.hpp"
#include "platform/analytics/event_queue.hpp"
#include "platform/analytics/http_event_sender.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/options.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/social/desktop_social.hpp"
#include "platform/social/system_clipboard.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

constexpr const char* kProfilePicture = "art/avatars/avatar_1.svg";

// Seconds on a clock that never runs backwards, so a change of the system time cannot disturb the
// delivery's timing. The origin is arbitrary: only differences between two readings mean anything.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Everything the adapters need, closed together at shutdown (members in order of need).
struct SocialAnalyticsModules {
  // Members are destroyed in reverse order, so the social adapter goes first and the queue last.
  // Each object is thus gone before the ones it was given pointers or references to; keep that
  // order when adding a member.
  std::unique_ptr<EventQueue> queue;
  std::unique_ptr<EventLog> events;
  std::unique_ptr<HttpEventSender> sender;
  std::unique_ptr<EventDelivery> delivery;
  std::unique_ptr<DesktopAnalytics> analytics;
  std::unique_ptr<DesktopSocial> social;
  std::shared_ptr<const Image> profilePicture;
  Runtime* runtime = nullptr;
  // The body runs before any member is destroyed, so both services are withdrawn while their
  // adapters still exist.
  ~SocialAnalyticsModules() {
    runtime->services().remove<SocialSdk>();
    runtime->services().remove<AnalyticsSdk>();
  }
};

}  // namespace

void SetUpSocialAndAnalytics(AppSession& session, const std::optional<std::string>& givenCollector,
                             const std::optional<ScoreEndpoints>& scoreServer) {
  const std::optional<std::string> collectorUrl =
      givenCollector ? givenCollector : scoreServer ? std::optional(scoreServer->Events()) : std::nullopt;
  if (collectorUrl && collectorUrl->rfind("http://", 0) != 0 && collectorUrl->rfind("https://", 0) != 0)
    throw UsageError("--event-collector: " + *collectorUrl + " is not an http:// or https:// address");
  Runtime& runtime = session.runtime();
  SettingsStore& store = session.store();
  const std::filesystem::path& dataDirectory = session.dataDirectory();
  const LogSink log = [&runtime](const std::string& line) { runtime.log().Info(line); };

  auto modules = std::make_shared<SocialAnalyticsModules>();
  // Set straight after construction because the destructor uses it without a check, also when a
  // later step of this set-up throws.
  modules->runtime = &runtime;
  if (collectorUrl)
    modules->queue = std::make_unique<EventQueue>(dataDirectory / kEventQueueFile, log, kEventQueueCapacity,
                                                  session.dataDirectoryFailure());
  EventLogOptions eventOptions;
  eventOptions.file = dataDirectory / kEventLogFile;
  eventOptions.levelNow = [&store]() -> std::optional<std::int32_t> { return store.GetInt(keys::kLevCount, 0); };
  // Null when there is no collector, since the queue was not made.
  eventOptions.queue = modules->queue.get();
  eventOptions.log = log;
  eventOptions.folderCannotBeWritten = session.dataDirectoryFailure();
  modules->events = std::make_unique<EventLog>(std::move(eventOptions));
  if (collectorUrl) {
    log("analytics: events go to " + *collectorUrl);
    // A run without a Device service passes an empty identifier to the delivery.
    const Device* device = runtime.services().get<Device>();
    modules->sender = std::make_unique<HttpEventSender>(session.net(), *collectorUrl);
    modules->delivery = std::make_unique<EventDelivery>(*modules->queue, *modules->sender,
                                                        device ? device->uniqueIdentifier() : "", log);
    session.hooks().Add(FramePhase::AfterUpdates, [delivery = modules->delivery.get()](double) {
      delivery->Poll(SteadySeconds());
    });
  }
  modules->analytics = std::make_unique<DesktopAnalytics>(runtime.trace(), *modules->events, log);

  DesktopSocialOptions social;
  social.loginFile = dataDirectory / kSocialLoginFile;
  social.playerName = [&store] {
    const std::string name = store.GetString(keys::kYourName, "");
    return name == "NoName" ? std::string() : name;  // the name of a player who never gave one
  };
  // Loads the picture on first request and keeps it. A failure is logged but not remembered, so
  // the result is null and the next request tries again. The raw pointer is deliberate: this
  // function ends up inside an object that modules owns, and a shared pointer would form a cycle
  // that is never freed.
  social.avatarPicture = [modules = modules.get(), &runtime, log]() -> std::shared_ptr<const Image> {
    if (modules->profilePicture) return modules->profilePicture;
    try {
      modules->profilePicture =
          std::make_shared<const Image>(LoadSvgFile(runtime.assets().root() / kProfilePicture, 128, 128));
    } catch (const ImageError& error) {
      log(std::string("social: no profile picture: ") + error.what());
    }
    return modules->profilePicture;
  };
  social.shareSheet = ShareWithSystemSheet;
  social.copyToClipboard = [](const std::string& text) { CopyToSystemClipboard(text); };
  social.showNotice = [&runtime](const std::string& text) { ShowShortNotice(runtime, kCopiedNotice, text); };
  social.recordAppEvent = [events = modules->events.get()](const std::string& name) {
    events->Record(kAppEventKind, name, std::nullopt, std::nullopt);
  };
  social.trace = &runtime.trace();
  social.log = log;
  modules->social = std::make_unique<DesktopSocial>(std::move(social));
  session.hooks().Add(FramePhase::Input, [social = modules->social.get()](double) { social->Pump(); });

  runtime.services().add<AnalyticsSdk>(modules->analytics.get());
  runtime.services().add<SocialSdk>(modules->social.get());
  // The hooks and services above hold raw pointers into modules, so the session has to share
  // ownership or everything would be destroyed on return.
  session.KeepUntilShutdown(modules);
}

}  // namespace orchard
