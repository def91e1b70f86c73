#pragma once
// The social network on desktop, where there is none: the SDK's paths run for real against a local profile.
//  - Init completes at the next Pump; ActivateApp is logged.
//  - Login (any permissions) succeeds and is kept in `loginFile`, so a later run starts logged in, as an
//    SDK keeps its token. The user id is made once, "local-" and 16 hex digits, and kept there too.
//  - Graph GET "/me?fields=first_name" answers {"first_name": the player's saved name, else the system
//    user name, "id": the user id}; "/me/picture?..." answers the built-in avatar picture. Logged out, or
//    for any other path, the answer is an error text like the SDK's.
//  - Shares and invitations hand their text and link to the share sheet where there is one, else put them
//    on the clipboard, and show a short notice of which was done ("shared the link", "copied the link to
//    the clipboard").
//  - App events become "social" trace lines and lines of the event log.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/log_sink.hpp"
#include "platform/social/answer_queue.hpp"
#include "platform/social/social_sdk.hpp"

namespace orchard {

class Trace;

struct DesktopSocialOptions {
  std::filesystem::path loginFile;
  std::function<std::string()> playerName;                      // the saved name; "" when none
  std::string systemUserName;                                   // when there is no saved name
  std::function<std::shared_ptr<const Image>()> avatarPicture;  // the profile picture
  std::function<bool(const std::string& text)> shareSheet;       // false: none; may be empty (no sheet)
  std::function<void(const std::string& text)> copyToClipboard;  // may be empty (headless)
  std::function<void(const std::string& text)> showNotice;       // may be empty: then only logged
  std::function<void(const std::string& event)> recordAppEvent;  // the event log
  Trace* trace = nullptr;
  LogSink log;
};

class DesktopSocial : public SocialSdk {
 public:
  explicit DesktopSocial(DesktopSocialOptions options);

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  bool IsLoggedIn() const override { return !userId_.empty(); }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, SocialAnswer answer) override;
  std::string AccessTokenUserId() const override { return userId_; }
  std::string GraphBaseUrl() const override { return "https://graph.facebook.com/"; }
  void GraphGet(const std::string& query, SocialAnswer answer) override;
  void ShareLink(const LinkShareRequest& share, SocialAnswer answer) override;
  void FeedShare(const FeedShareRequest& share) override;
  void AppRequest(const AppInvitation& invitation) override;
  void LogAppEvent(const std::string& name) override;
  void Pump() override { answers_.Pump(); }

  // The text last shared or put on the clipboard (also where no clipboard exists).
  const std::string& clipboard() const { return clipboard_; }

 private:
  void answerLater(SocialAnswer answer, SocialResult result);
  struct Notices {
    const char* shared;
    const char* copied;
  };
  void handOver(const Notices& notices, const std::string& text);
  SocialResult graphAnswer(const std::string& query) const;

  DesktopSocialOptions options_;
  AnswerQueue answers_;
  bool initialized_ = false;
  std::string userId_;
  std::string clipboard_;
};

// The system's name for the user running the game (the password database, else $USER), or "Player".
std::string SystemUserName();

}  // namespace orchard
