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
#include "server/service/probed_fault_notice.hpp"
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

// Called once with a request's reply.
using ReplyTo = std::function<void(ServiceReply)>;

class ScoreService;

// One row of the service's route table: a path, what it takes and how it answers.
struct ServiceRoute {
  enum class Match { kExact, kFolder, kAnything };  // kFolder: `path` and any name under it
  enum class Methods { kPostOnly, kGetOrHead, kAnyMethod };  // HEAD: a GET's headers only
  // A post stores and may explain a refusal in one line; a fetch (GetScore.php is one, by POST) reads, and
  // its refusals carry no body, since the game reads any body as records.
  enum class Kind { kFetch, kPost };

  std::string path;
  Match match = Match::kExact;
  Methods methods = Methods::kAnyMethod;
  BodyKind postBody = BodyKind::kNone;  // what the body of a POST to it is
  // A game page asks it, maybe from another origin (a page served elsewhere): any origin may read its replies.
  bool askedByTheGame = false;
  Kind kind = Kind::kFetch;
  void (ScoreService::*handle)(const ServiceRequest& request, ReplyTo& reply) = nullptr;

  BodyKind BodyFor(std::string_view method) const { return method == "POST" ? postBody : BodyKind::kNone; }
};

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
  // Where the operator is told of a database file that `/healthz` finds gone; null: standard error.
  std::function<void(const std::string& line)> tellOperator;
};

class ScoreService {
 public:
  // `events`: where "POST <prefix>events" stores the game's event batches; null turns that path off (404).
  ScoreService(ServiceSettings settings, ScoreStore& store, Board& board, CommitQueue& commits, UploadQueue& photos,
               EventStore* events = nullptr);

  // The row of the route table `target`'s path names; every target has one, an unknown path too. Found
  // once a request, when its header is in: the HTTP layer bounds the body by it and hands it to Handle.
  const ServiceRoute& RouteOf(std::string_view target) const;
  // "/<prefix>avatars/": the path under which photos are asked for by name.
  std::string PhotoFolder() const;

  // Answers `request`, whose row is `route`, by calling `reply` exactly once, at once or later from another
  // thread (a post waits for its commit, an upload for the photo queue). The request's views need only live
  // until Handle returns.
  void Handle(const ServiceRoute& route, const ServiceRequest& request, ReplyTo reply);

 private:
  std::vector<ServiceRoute> RouteTable() const;
  void Answer(const ServiceRoute& route, const ServiceRequest& request, ReplyTo& reply);
  void PostScore(const ServiceRequest& request, ReplyTo& reply);
  void GetMyScore(const ServiceRequest& request, ReplyTo& reply);
  void GetScore(const ServiceRequest& request, ReplyTo& reply);
  void UpAvatar(const ServiceRequest& request, ReplyTo& reply);
  void Photo(const ServiceRequest& request, ReplyTo& reply);
  void Health(const ServiceRequest& request, ReplyTo& reply);
  void RemovePlayer(const ServiceRequest& request, ReplyTo& reply);
  void ResetName(const ServiceRequest& request, ReplyTo& reply);
  void PostEvents(const ServiceRequest& request, ReplyTo& reply);
  void WebFile(const ServiceRequest& request, ReplyTo& reply);
  void NoSuchPath(const ServiceRequest& request, ReplyTo& reply);
  // The device id of an operator request, once its token and origin are checked.
  std::string OperatorsDevice(const ServiceRequest& request) const;

  ServiceSettings settings_;
  ScoreStore& store_;
  Board& board_;
  CommitQueue& commits_;
  UploadQueue& photos_;
  EventStore* events_;
  std::vector<ServiceRoute> routes_;  // tried in order; the last matches anything
  ProbedFaultNotice fileFaults_;      // what `/healthz` finds of the store's files
};

}  // namespace orchard::server
