#pragma once
// The social-network SDK for tests: records every call in order as a line ("Init", "ActivateApp",
// "LogIn user_friends,public_profile,email", "GraphGet /me?fields=first_name", "ShareLink <url>",
// "FeedShare <linkName>", "AppRequest <title>", "LogAppEvent game_start") and keeps each answer handler
// until the test answers it, in whatever order the test chooses, as the SDK would between frames.

#include <string>
#include <utility>
#include <vector>

#include "platform/social/social_sdk.hpp"

namespace orchard {

class RecordingSocial : public SocialSdk {
 public:
  struct Pending {
    std::string query;  // the graph query, "login" or "share"
    SocialAnswer answer;
  };

  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete) override {
    calls.push_back("Init");
    initCompletion = std::move(onInitComplete);
  }
  void ActivateApp() override { calls.push_back("ActivateApp"); }
  bool IsLoggedIn() const override { return loggedIn; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, SocialAnswer answer) override {
    std::string joined;
    for (const std::string& permission : permissions) joined += (joined.empty() ? "" : ",") + permission;
    calls.push_back("LogIn " + joined);
    pending.push_back({"login", std::move(answer)});
  }
  std::string AccessTokenUserId() const override { return userId; }
  std::string GraphBaseUrl() const override { return "https://graph.example/"; }
  void GraphGet(const std::string& query, SocialAnswer answer) override {
    calls.push_back("GraphGet " + query);
    pending.push_back({query, std::move(answer)});
  }
  void ShareLink(const LinkShareRequest& share, SocialAnswer answer) override {
    calls.push_back("ShareLink " + share.contentUrl);
    linkShares.push_back(share);
    pending.push_back({"share", std::move(answer)});
  }
  void FeedShare(const FeedShareRequest& share) override {
    calls.push_back("FeedShare " + share.linkName);
    feedShares.push_back(share);
  }
  void AppRequest(const AppInvitation& invitation) override {
    calls.push_back("AppRequest " + invitation.title);
    invitations.push_back(invitation);
  }
  void LogAppEvent(const std::string& name) override { calls.push_back("LogAppEvent " + name); }
  void Pump() override {}

  // Completes Init as the SDK would.
  void CompleteInit() {
    initialized = true;
    if (auto done = std::exchange(initCompletion, nullptr)) done();
  }
  // Answers the pending request for `query` (the first one still waiting) with `result`; false if none.
  bool Answer(const std::string& query, const SocialResult& result) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->query != query) continue;
      SocialAnswer answer = std::move(it->answer);
      pending.erase(it);
      if (answer) answer(result);
      return true;
    }
    return false;
  }
  // The recorded calls that start with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

  bool initialized = false;
  bool loggedIn = false;
  std::string userId;
  std::vector<std::string> calls;
  std::vector<Pending> pending;
  std::function<void()> initCompletion;
  std::vector<LinkShareRequest> linkShares;
  std::vector<FeedShareRequest> feedShares;
  std::vector<AppInvitation> invitations;
};

}  // namespace orchard
