#include "server/service/score_service.hpp"

#include <openssl/crypto.h>

#include <chrono>
#include <iostream>

#include "server/service/access_log.hpp"

#include "server/protocol/content_type.hpp"
#include "server/protocol/events_request.hpp"
#include "server/protocol/form_parser.hpp"
#include "server/protocol/request_error.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/service/web_files.hpp"

namespace orchard::server {
namespace {

constexpr std::string_view kText = "text/plain; charset=utf-8";
constexpr std::string_view kDone = "Done";
constexpr std::string_view kPhotoFolder = "avatars/";
constexpr std::string_view kPhotoSuffix = ".jpg";
constexpr auto kFaultNoticeInterval = std::chrono::seconds(60);

// The Content-Type a body of this kind must declare; empty where the body's parser checks its own type.
std::string_view DeclaredTypeOf(BodyKind kind) {
  switch (kind) {
    case BodyKind::kForm:
      return "application/x-www-form-urlencoded";
    case BodyKind::kEvents:
      return "application/json";
    default:
      return {};
  }
}

ServiceReply Text(std::string body) { return ServiceReply{200, std::string(kText), std::move(body), {}, {}}; }

// Posts may explain a refusal in one line; fetches must not carry a body the game would read as records.
ServiceReply Refusal(int status, std::string reason, bool isPost) {
  ServiceReply reply{status, std::string(kText), {}, std::move(reason), {}};
  if (isPost) reply.body = reply.reason;
  return reply;
}

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

// The store's message names its database and the driver's words: for the log, not for clients. Retried
// later, the request may well succeed.
ServiceReply StoreFailed(const StoreError& error, std::string_view target, bool isPost) {
  std::cerr << "orchard-score-server: " << EscapeForLog(PathOf(target)) << ": " << error.what() << std::endl;
  ServiceReply reply = Refusal(503, isPost ? "not stored, try later" : "not available, try later", isPost);
  reply.headers.emplace_back("Retry-After", "1");
  return reply;
}

// If-None-Match holds "*" or a comma-separated list of tags, possibly weak (W/"..."); the weak
// comparison applies to it.
bool MatchesAnyTag(std::string_view header, std::string_view tag) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == "*" || item == tag) return true;
  }
  return false;
}

}  // namespace

std::int64_t SystemClockUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ScoreService::ScoreService(ServiceSettings settings, ScoreStore& store, Board& board, CommitQueue& commits,
                           UploadQueue& photos, EventStore* events)
    : settings_(std::move(settings)), store_(store), board_(board), commits_(commits), photos_(photos), events_(events),
      routes_(RouteTable()), fileFaults_("restart the server", kFaultNoticeInterval, settings_.tellOperator) {}

std::vector<ServiceRoute> ScoreService::RouteTable() const {
  using enum ServiceRoute::Match;
  using enum ServiceRoute::Methods;
  using enum ServiceRoute::Kind;
  using enum BodyKind;
  using S = ScoreService;
  const std::string game = "/" + settings_.prefix;
  std::vector<ServiceRoute> routes = {
      // path                   match    methods     POST body game   kind    handler
      {"/healthz",              kExact,  kGetOrHead, kNone,    false, kFetch, &S::Health},
      {"/admin/remove-player",  kExact,  kPostOnly,  kForm,    false, kPost,  &S::RemovePlayer},
      {"/admin/reset-name",     kExact,  kPostOnly,  kForm,    false, kPost,  &S::ResetName},
      {game + "PostScore.php",  kExact,  kPostOnly,  kForm,    true,  kPost,  &S::PostScore},
      {game + "GetMyScore.php", kExact,  kPostOnly,  kForm,    true,  kFetch, &S::GetMyScore},
      {game + "GetScore.php",   kExact,  kPostOnly,  kForm,    true,  kFetch, &S::GetScore},
      {game + "UpAvatar.php",   kExact,  kPostOnly,  kUpload,  true,  kPost,  &S::UpAvatar},
      {PhotoFolder(),           kFolder, kGetOrHead, kNone,    true,  kFetch, &S::Photo},
  };
  if (events_) routes.push_back({game + "events", kExact, kPostOnly, kEvents, true, kPost, &S::PostEvents});
  // What no row above takes: the built browser game's files when it is served, else nothing.
  if (!settings_.webRoot.empty()) {
    routes.push_back({"", kAnything, kGetOrHead, kNone, false, kFetch, &S::WebFile});
  } else {
    routes.push_back({"", kAnything, kAnyMethod, kNone, false, kFetch, &S::NoSuchPath});
  }
  return routes;
}

const ServiceRoute& ScoreService::RouteOf(std::string_view target) const {
  const std::string_view path = PathOf(target);
  for (const ServiceRoute& route : routes_) {
    switch (route.match) {
      case ServiceRoute::Match::kExact:
        if (path == route.path) return route;
        break;
      case ServiceRoute::Match::kFolder:
        if (path.starts_with(route.path)) return route;
        break;
      case ServiceRoute::Match::kAnything:
        return route;
    }
  }
  return routes_.back();
}

std::string ScoreService::PhotoFolder() const { return "/" + settings_.prefix + std::string(kPhotoFolder); }

namespace {

// A browser's question before a cross-origin request that is not a plain form post (the events' JSON).
ServiceReply CrossOriginPreflight() {
  ServiceReply reply;
  reply.status = 204;
  reply.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                   {"Access-Control-Allow-Headers", "Content-Type"},
                   {"Access-Control-Max-Age", "86400"}};
  return reply;
}

}  // namespace

void ScoreService::Handle(const ServiceRoute& route, const ServiceRequest& request, ReplyTo reply) {
  if (route.askedByTheGame) {
    // Any origin may read the game's replies: the board is public and no request carries credentials.
    reply = [answer = std::move(reply)](ServiceReply given) {
      given.headers.emplace_back("Access-Control-Allow-Origin", "*");
      answer(std::move(given));
    };
    if (request.method == "OPTIONS") return reply(CrossOriginPreflight());
  }
  const bool isPost = route.kind == ServiceRoute::Kind::kPost;
  try {
    Answer(route, request, reply);
  } catch (const RequestError& error) {
    reply(Refusal(error.Status(), error.what(), isPost));
  } catch (const StoreError& error) {
    reply(StoreFailed(error, request.target, isPost));
  } catch (const std::exception& error) {  // a fault of ours; the request still gets an answer
    std::cerr << "orchard-score-server: internal error on " << EscapeForLog(PathOf(request.target)) << ": "
              << error.what() << std::endl;
    reply(Refusal(500, "internal error (see the log)", isPost));
  }
}

void ScoreService::Answer(const ServiceRoute& route, const ServiceRequest& request, ReplyTo& reply) {
  switch (route.methods) {
    case ServiceRoute::Methods::kPostOnly:
      if (request.method != "POST") throw RequestError(405, "this path takes POST");
      break;
    // What is fetched may be asked for its headers only (a probe, a cache or a download manager checking
    // it); the HTTP layer sends a HEAD's reply without its body.
    case ServiceRoute::Methods::kGetOrHead:
      if (request.method != "GET" && request.method != "HEAD") throw RequestError(405, "this path takes GET");
      break;
    case ServiceRoute::Methods::kAnyMethod:
      break;
  }
  if (const std::string_view type = DeclaredTypeOf(route.BodyFor(request.method)); !type.empty())
    RequireContentType(request.contentType, type);
  (this->*route.handle)(request, reply);
}

void ScoreService::NoSuchPath(const ServiceRequest&, ReplyTo&) { throw RequestError(404, "no such path"); }

void ScoreService::GetMyScore(const ServiceRequest& request, ReplyTo& reply) {
  reply(Text(board_.MyScoreReply(ParseGetMyScore(request.body))));
}

void ScoreService::GetScore(const ServiceRequest& request, ReplyTo& reply) {
  reply(Text(*board_.BandReply(ParseGetScore(request.body, settings_.limits))));
}

void ScoreService::WebFile(const ServiceRequest& request, ReplyTo& reply) {
  reply(ServeWebFile(settings_.webRoot, PathOf(request.target), request.acceptEncoding));
}

void ScoreService::PostScore(const ServiceRequest& request, ReplyTo& reply) {
  ScorePost post = ParsePostScore(request.body, settings_.limits);
  post.postedAtUnix = settings_.clock();
  auto done = [reply, limit = settings_.riseLimit, level = post.score](std::optional<PostResult> result) {
    if (!result) return reply(Refusal(503, "not stored: the commit failed", true));
    if (!result->record) return reply(Refusal(403, RiseRefusal(limit, level, result->allowedLevel), true));
    reply(Text(std::string(kDone)));
  };
  switch (commits_.Enqueue(std::move(post), std::move(done))) {
    case CommitQueue::Submit::kQueued:
      return;
    case CommitQueue::Submit::kFull:
      throw RequestError(503, "not stored: too many posts waiting");
    case CommitQueue::Submit::kStopped:
      throw RequestError(503, "not stored: the server is shutting down");
  }
}

void ScoreService::UpAvatar(const ServiceRequest& request, ReplyTo& reply) {
  PhotoUpload upload = ParseUpAvatar(request.contentType, request.body);
  auto task = [this, upload = std::move(upload), reply](const std::atomic<bool>& stopping) {
    try {
      if (stopping) throw RequestError(503, "photo not stored: the server is shutting down");
      StoredPhoto photo;
      photo.jpeg = ReencodeJpeg(upload.jpeg, settings_.photoLimits, &stopping);
      photo.etag = EntityTag(photo.jpeg);
      store_.PutPhoto(upload.device, board_.Namer().NameFor(upload.device), photo, SystemClockUnix());
      reply(Text("OK"));
    } catch (const RequestError& error) {
      reply(Refusal(error.Status(), error.what(), true));
    } catch (const StoreError& error) {
      reply(StoreFailed(error, "UpAvatar.php", true));
    } catch (const std::exception& error) {
      std::cerr << "orchard-score-server: UpAvatar.php: internal error: " << error.what() << std::endl;
      reply(Refusal(500, "photo not stored: internal error (see the log)", true));
    }
  };
  const auto busy = [&reply](std::string reason) {
    ServiceReply refused = Refusal(503, std::move(reason), true);
    refused.headers.emplace_back("Retry-After", "1");  // an upload ahead of it is done in about a second
    reply(std::move(refused));
  };
  switch (photos_.Post(std::string(request.client), std::move(task))) {
    case UploadQueue::Submit::kQueued:
      return;
    case UploadQueue::Submit::kFull:
      return busy("not stored: too many uploads waiting");
    case UploadQueue::Submit::kAddressFull:
      return busy("not stored: too many uploads waiting from this address");
    case UploadQueue::Submit::kStopped:
      throw RequestError(503, "not stored: the server is shutting down");
  }
}

void ScoreService::Photo(const ServiceRequest& request, ReplyTo& reply) {
  std::string_view name = PathOf(request.target).substr(1 + settings_.prefix.size() + kPhotoFolder.size());
  if (name.size() <= kPhotoSuffix.size() || name.substr(name.size() - kPhotoSuffix.size()) != kPhotoSuffix) {
    throw RequestError(404, "photo names end in .jpg");
  }
  name.remove_suffix(kPhotoSuffix.size());
  try {
    ValidateDevice(name, "photo name");
  } catch (const RequestError& error) {
    throw RequestError(404, error.what());
  }
  std::optional<StoredPhoto> photo = store_.FindPhoto(name);
  if (!photo) throw RequestError(404, "no photo");
  ServiceReply found{200, "image/jpeg", {}, {}, {{"ETag", photo->etag}, {"Cache-Control", "no-cache"},
                                                  {"X-Content-Type-Options", "nosniff"}}};
  if (MatchesAnyTag(request.ifNoneMatch, photo->etag)) {
    found.status = 304;
  } else {
    found.body = std::move(photo->jpeg);
  }
  reply(std::move(found));
}

std::string ScoreService::OperatorsDevice(const ServiceRequest& request) const {
  const std::string& token = settings_.adminToken;
  if (token.empty() || !request.local || request.adminToken.size() != token.size() ||
      CRYPTO_memcmp(request.adminToken.data(), token.data(), token.size()) != 0) {
    throw RequestError(403, "operator requests need the admin token, from this machine");
  }
  return ParseGetMyScore(request.body);  // the same one-field form
}

void ScoreService::RemovePlayer(const ServiceRequest& request, ReplyTo& reply) {
  const std::string device = OperatorsDevice(request);
  const std::optional<RemovedPlayer> removed = store_.RemovePlayer(device);
  const std::size_t events = events_ ? events_->RemovePlayerEvents(board_.Namer().NameFor(device)) : 0;
  if (!removed && events == 0) throw RequestError(404, "no such player");
  if (removed) board_.Remove(*removed);
  reply(Text("removed"));
}

void ScoreService::ResetName(const ServiceRequest& request, ReplyTo& reply) {
  std::optional<PlayerRecord> record = store_.ResetAndLockName(OperatorsDevice(request), "NoName");
  if (!record) throw RequestError(404, "no such player");
  board_.Apply(std::span<const PlayerRecord>(&*record, 1));
  reply(Text("name reset to \"NoName\" and locked"));
}

// Stored before the reply, durably, as a post is; the ids make a resent batch add nothing.
void ScoreService::PostEvents(const ServiceRequest& request, ReplyTo& reply) {
  constexpr long long kClockAhead = 24 * 60 * 60;  // a device clock a day fast still counts
  EventBatch batch = ParseEventBatch(request.body, EventTimeFromNow(kClockAhead));
  const std::string player = board_.Namer().NameFor(batch.device);
  for (StoredEvent& event : batch.events) event.player = player;
  const std::size_t added = events_->CommitEvents(batch.events);
  reply(Text("stored " + std::to_string(added) + " new of " + std::to_string(batch.events.size()) + "\n"));
}

// A probe may be reachable from outside: it learns the state, never paths or SQL. A failed commit was
// logged when it failed; a file gone is logged here, once and then once an interval.
void ScoreService::Health(const ServiceRequest&, ReplyTo& reply) {
  if (commits_.Fault()) return reply(ServiceReply{503, std::string(kText), "fault\n", "the last commit failed (see the log)", {}});
  const std::optional<std::string> gone = store_.FileFault();
  // The service's clock, which tests simulate; its seconds are fine for a line a minute.
  fileFaults_.Probed(gone, PeriodicNotice::Clock::time_point(std::chrono::seconds(settings_.clock())));
  if (gone) return reply(ServiceReply{503, std::string(kText), "fault\n", "a database file is gone (see the log)", {}});
  reply(Text("ok\n"));
}

}  // namespace orchard::server
