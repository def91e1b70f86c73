/*
 * Plays the part of a social network using a login file, callbacks from the options and a queue of
 * answers. The user id doubles as the login state: an empty userId_ means logged out, and it is
 * filled either from the file at construction or by a login. Requests work out their result during
 * the call but deliver it through answers_, so handlers run in a later Pump. Shares, posts and
 * invitations are all reduced to plain text and go through handOver.
 */
#include "platform/social/desktop_social.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/trace/trace_events.hpp"
#include "platform/device/atomic_file.hpp"

namespace orchard {
namespace {

constexpr const char* kLoggedOutError = "An active access token must be used to query information about the current user.";

// The length is 6 characters of "local-" plus 16 lower-case hex digits, so
// "local-00000000000000ff" passes and the same id with "FF" does not.
bool IsLocalUserId(const std::string& text) {
  if (text.size() != 22 || text.rfind("local-", 0) != 0) return false;
  for (char c : text.substr(6))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewLocalUserId() {
  std::random_device seed;
  std::mt19937_64 bits((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  // Sixteen digits and the terminating zero; %016llx pads small values with zeros, so the length
  // IsLocalUserId checks always holds.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
  return std::string("local-") + text;
}

}  // namespace

std::string SystemUserName() {
  // An entry with a missing or empty name falls through to the environment.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "Player";
}

DesktopSocial::DesktopSocial(DesktopSocialOptions options) : options_(std::move(options)) {
  if (!options_.log) options_.log = StderrLogSink();
  std::ifstream kept(options_.loginFile);
  std::string id;
  // Only the first line is read. A missing or empty file just leaves the player logged out,
  // without a log line.
  if (kept && std::getline(kept, id)) {
    if (IsLocalUserId(id))
      userId_ = id;
    else
      options_.log("social: the kept login " + Quoted(options_.loginFile.string()) + " is not a local user id; logged out");
  }
}

void DesktopSocial::Init(std::function<void()> onInitComplete) {
  answers_.Later([this, done = std::move(onInitComplete)] {
    // Set before the callback runs, so IsInitialized is already true inside it. Capturing this is
    // sound because the queue is a member and goes with the object.
    initialized_ = true;
    if (done) done();
  });
}

void DesktopSocial::ActivateApp() { options_.log("social: app activated"); }

void DesktopSocial::LogInWithReadPermissions(const std::vector<std::string>& permissions, SocialAnswer answer) {
  std::string asked;
  // Joins with commas and none in front: "email" and "user_friends" give "email,user_friends".
  for (const std::string& permission : permissions) asked += (asked.empty() ? "" : ",") + permission;
  options_.log("social: login with read permissions " + asked);
  // A player already logged in keeps the same id, and the file is not written again.
  if (userId_.empty()) {
    const std::string id = NewLocalUserId();
    try {
      WriteFileAtomically(options_.loginFile, id + "\n");
    } catch (const std::exception& error) {
      answerLater(std::move(answer), SocialResult{std::string("login not kept: ") + error.what(), {}, {}});
      return;
    }
    // Assigned only after the write succeeded, so a failed login leaves the player logged out.
    userId_ = id;
  }
  answerLater(std::move(answer), SocialResult{"", {{"user_id", userId_}, {"granted_permissions", asked}}, {}});
}

SocialResult DesktopSocial::graphAnswer(const std::string& query) const {
  if (userId_.empty()) return {kLoggedOutError, {}, {}};
  if (query == "/me?fields=first_name") {
    std::string name = options_.playerName ? options_.playerName() : "";
    if (name.empty()) name = options_.systemUserName.empty() ? SystemUserName() : options_.systemUserName;
    return {"", {{"first_name", name}, {"id", userId_}}, {}};
  }
  // Matches by prefix, so size parameters after the path are accepted and ignored.
  if (query.rfind("/me/picture", 0) == 0) {
    std::shared_ptr<const Image> picture = options_.avatarPicture ? options_.avatarPicture() : nullptr;
    if (!picture) return {"(#2) the profile picture is unavailable", {}, {}};
    return {"", {}, std::move(picture)};
  }
  return {"(#2500) Unknown path components: " + query, {}, {}};
}

void DesktopSocial::GraphGet(const std::string& query, SocialAnswer answer) {
  // The result is fixed now, so a login between this call and the next Pump does not change it.
  answerLater(std::move(answer), graphAnswer(query));
}

void DesktopSocial::ShareLink(const LinkShareRequest& share, SocialAnswer answer) {
  handOver({"shared the link", "copied the link to the clipboard"}, share.contentTitle + " - " + share.contentDescription + "\n" + share.contentUrl);
  // Reports success with an empty post id, whichever way handOver passed the text on.
  answerLater(std::move(answer), SocialResult{"", {{"postId", ""}}, {}});
}

void DesktopSocial::FeedShare(const FeedShareRequest& share) {
  std::string text = share.linkName + " - " + share.linkCaption + " - " + share.linkDescription;
  if (!share.link.empty()) text += "\n" + share.link;
  handOver({"shared the post", "copied the post to the clipboard"}, text);
}

void DesktopSocial::AppRequest(const AppInvitation& invitation) {
  handOver({"shared the invitation", "copied the invitation to the clipboard"}, invitation.title + ": " + invitation.message);
}

void DesktopSocial::LogAppEvent(const std::string& name) {
  if (options_.trace) TraceSocial(*options_.trace, name);
  if (options_.recordAppEvent) options_.recordAppEvent(name);
}

void DesktopSocial::answerLater(SocialAnswer answer, SocialResult result) {
  // Calling an empty std::function would throw during Pump, so a request without a handler queues
  // nothing.
  if (!answer) return;
  answers_.Later([answer = std::move(answer), result = std::move(result)] { answer(result); });
}

void DesktopSocial::handOver(const Notices& notices, const std::string& text) {
  clipboard_ = text;
  // A sheet that returns false counts as no sheet, and the text then goes to the clipboard
  // callback.
  const bool shared = options_.shareSheet && options_.shareSheet(text);
  if (!shared && options_.copyToClipboard) options_.copyToClipboard(text);
  const std::string notice = shared ? notices.shared : notices.copied;
  options_.log("social: " + notice);
  if (options_.showNotice) options_.showNotice(notice);
}

}  // namespace orchard
