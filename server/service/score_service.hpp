// The game's five requests and `/healthz`, independent of the HTTP library: a request in, a reply out.
//
// Reply rules the game depends on: a fetch that is refused or fails answers its status with an empty body
// (the reason goes in the "X-Orchard-Reason" header and the log), since the game reads any non-empty body
// as records; a refused post may carry a one-line reason and is never "Done".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/board/board.hpp"
#include "server/board/commit_queue.hpp"
#include "server/store/event_store.hpp"
#include "server/photos/jpeg_photo.hpp"
#include "server/protocol/protocol_limits.hpp"
#include "server/store/score_store.hpp"
#include "server/photos/upload_queue.hpp"

namespace orchard::server {

struct ServiceRequest {
  std::string_view method;
  std::string_view target;
  std::string_view contentType;
  std::string_view ifNoneMatch;
  std::string_view body;
  std::string_view adminToken;  // the "X-Orchard-Admin-Token" header
  // Whose share of the upload queue: the client's address through trusted proxies, an IPv6 one as its
  // network (server/http/client_address.hpp).
  std::string_view client;
  // The TCP peer is on this machine and no proxy forwarded the request: a proxy on this machine would
  // otherwise pass anyone's request off as local.
  bool local = false;
  std::string_view acceptEncoding;  // which precompressed web files the client takes
};

struct ServiceReply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::string reason;  // why it was refused; sent as "X-Orchard-Reason" and logged
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a request may carry, known from its method and target before the body is read.
enum class BodyKind { kNone, kForm, kUpload, kEvents };

// The wall clock in unix seconds.
std::int64_t SystemClockUnix();

struct ServiceSettings {
  std::string prefix = "Brackenfold/Pulpwing/";  // path after "/", ends with "/" unless empty
  ProtocolLimits limits;
  // How fast a record's level may rise (server/store/rise_limit.hpp); the game's embedded server turns it off.
  RiseLimit riseLimit = kWorldBoardRiseLimit;
  // The time posts are judged by, in unix seconds; tests put a simulated clock here.
  std::function<std::int64_t()> clock = SystemClockUnix;
  PhotoLimits photoLimits;
  // Operator requests ("POST /admin/remove-player", "POST /admin/reset-name", form field "idDevice") are
  // served only from loopback peers that send this token; empty turns them off.
  std::string adminToken;
  // The built browser game served on every GET that is no protocol path (web_files.hpp); empty: none.
  std::filesystem::path webRoot;
};

class ScoreService {
 public:
  // `events`: where "POST <prefix>events" stores the game's event batches; null turns that path off (404).
  ScoreService(ServiceSettings settings, ScoreStore& store, Board& board, CommitQueue& commits, UploadQueue& photos,
               EventStore* events = nullptr);

  BodyKind Classify(std::string_view method, std::string_view target) const;
  // "/<prefix>avatars/": the path under which photos are asked for by name.
  std::string PhotoFolder() const;
  // True for the paths a game page asks (their replies may be read from any origin).
  bool AskedByTheGame(std::string_view target) const { return AskedByTheGame(RouteOf(target)); }

  // Answers `request` by calling `reply` exactly once, at once or later from another thread (a post waits
  // for its commit, an upload for the photo queue). The request's views need only live until Handle returns.
  void Handle(const ServiceRequest& request, std::function<void(ServiceReply)> reply);

 private:
  enum class Route { kPostScore, kGetMyScore, kGetScore, kUpAvatar, kPhoto, kHealth, kAdminRemove, kAdminReset, kEvents, kWebFile, kUnknown };
  Route RouteOf(std::string_view target) const;
  Route ProtocolRouteOf(std::string_view target) const;
  // The paths a game page asks, which may be on another origin than the page (a page served elsewhere);
  // the operator's and the web files' are not among them.
  static bool AskedByTheGame(Route route);
  void HandleRoute(Route route, const ServiceRequest& request, std::function<void(ServiceReply)>& reply);
  void PostScore(const ServiceRequest& request, std::function<void(ServiceReply)>& reply);
  void UpAvatar(const ServiceRequest& request, std::function<void(ServiceReply)>& reply);
  ServiceReply Photo(std::string_view target, std::string_view ifNoneMatch);
  ServiceReply Health() const;
  ServiceReply Admin(Route route, const ServiceRequest& request);
  ServiceReply PostEvents(const ServiceRequest& request);

  ServiceSettings settings_;
  ScoreStore& store_;
  Board& board_;
  CommitQueue& commits_;
  UploadQueue& photos_;
  EventStore* events_;
};

}  // namespace orchard::server
