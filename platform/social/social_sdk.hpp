#pragma once
// The social-network SDK as the game sees it: start-up and activation, login with read permissions, the
// current user's id, graph GET requests, the three shares and named app events. Answers arrive later, on
// the game thread, between frames (adapters deliver them from Pump, which the app runs once a frame).
// Adapters: DesktopSocial (a local profile, shares to the clipboard) and RecordingSocial (tests).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/image.hpp"

namespace orchard {

// What an answer carries, like an SDK's result: an error text (empty when none), a dictionary with text
// keys and, for picture requests, the picture.
struct SocialResult {
  std::string error;
  std::map<std::string, std::string> dictionary;
  std::shared_ptr<const Image> texture;
};
using SocialAnswer = std::function<void(const SocialResult&)>;

struct LinkShareRequest {
  std::string contentUrl;
  std::string contentTitle;
  std::string contentDescription;
  std::string photoUrl;
};

struct FeedShareRequest {
  std::string toId;
  std::string link;
  std::string linkName;
  std::string linkCaption;
  std::string linkDescription;
  std::string picture;
  std::string mediaSource;
};

struct AppInvitation {
  std::string message;
  std::string title;
  std::string data;
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;

  virtual bool IsInitialized() const = 0;
  // Starts the SDK; `onInitComplete` runs once it is ready.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, SocialAnswer answer) = 0;
  // The logged-in user's id; empty when logged out.
  virtual std::string AccessTokenUserId() const = 0;
  // The graph service's base address, ending in "/".
  virtual std::string GraphBaseUrl() const = 0;
  virtual void GraphGet(const std::string& query, SocialAnswer answer) = 0;
  // A share without an answer handler passes an empty one.
  virtual void ShareLink(const LinkShareRequest& share, SocialAnswer answer) = 0;
  virtual void FeedShare(const FeedShareRequest& share) = 0;
  virtual void AppRequest(const AppInvitation& invitation) = 0;
  // An app event by name (no value to sum, no parameters).
  virtual void LogAppEvent(const std::string& name) = 0;

  // Delivers the answers that are due; the app calls it once a frame.
  virtual void Pump() = 0;
};

}  // namespace orchard
