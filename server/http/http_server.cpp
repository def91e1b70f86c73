// The only file that sees Boost.Beast: it compiles slowly, so nothing else includes it.
#include <utility>  // Boost 1.74's Asio uses std::exchange without including this

#include "server/http/http_server.hpp"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/resource.h>

#include <iostream>

#include "server/http/client_address.hpp"
#include "server/http/rate_limiter.hpp"
#include "server/protocol/http_framing.hpp"
#include "server/service/periodic_notice.hpp"

namespace orchard::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kReadChunk = 8192;

std::string_view Std(beast::string_view text) { return {text.data(), text.size()}; }
constexpr std::size_t kMaxReasonHeader = 200;
constexpr std::size_t kLingerBytes = 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr auto kReplyTimeOnStop = std::chrono::seconds(2);
constexpr auto kNoticeInterval = std::chrono::seconds(60);
// Descriptors the process needs besides its connections: the stores' files, the log, the listening socket.
constexpr std::size_t kDescriptorsBesideConnections = 64;

// Open connections, in all and per peer address, shared by every worker thread.
class ConnectionCounter {
 public:
  bool TryAdd(const std::string& peer, bool exempt, const HttpSettings& settings) {
    std::lock_guard lock(mutex_);
    if (total_ >= settings.maxConnections) return false;
    if (!exempt) {
      std::size_t& count = perAddress_[peer];
      if (count >= settings.maxConnectionsPerAddress) return false;
      ++count;
    }
    ++total_;
    return true;
  }
  void Remove(const std::string& peer, bool exempt) {
    std::lock_guard lock(mutex_);
    --total_;
    if (exempt) return;
    auto found = perAddress_.find(peer);
    if (--found->second == 0) perAddress_.erase(found);
  }

 private:
  std::mutex mutex_;
  std::size_t total_ = 0;
  std::unordered_map<std::string, std::size_t> perAddress_;
};

class Session;

// One thread with its own event loop; a connection lives on one worker for its whole life, so a session
// needs no lock. `sessions` and `stopping` are touched only on the worker's own thread.
struct Worker {
  asio::io_context context{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning{context.get_executor()};
  std::unordered_set<Session*> sessions;
  bool stopping = false;
  asio::steady_timer stopDeadline{context};  // replies still unsent then are dropped
  std::thread thread;
};

struct Shared {
  HttpSettings settings;
  ScoreService& service;
  AccessLog& log;
  TrustedProxies proxies;
  RateLimiter limiter;
  ConnectionCounter connections;
  struct Notices {
    explicit Notices(const PeriodicNotice::Writer& tell)
        : timeouts("connections timed out (a plain close)", kNoticeInterval, tell),
          descriptors("connections not accepted: no file descriptor left", kNoticeInterval, tell) {}
    PeriodicNotice timeouts;
    PeriodicNotice descriptors;
  } notices;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Shared& shared, Worker& worker, tcp::socket socket)
      : shared_(shared), worker_(worker), stream_(std::move(socket)) {}

  ~Session() {
    if (counted_) shared_.connections.Remove(peer_, exempt_);
  }

  void Begin() {
    beast::error_code error;
    const tcp::endpoint remote = stream_.socket().remote_endpoint(error);
    if (error) return Finish();
    peer_ = CanonicalAddress(remote.address().to_string());
    fromLoopback_ = remote.address().is_loopback() ||
                    (remote.address().is_v6() && remote.address().to_v6().is_v4_mapped() &&
                     asio::ip::make_address_v4(asio::ip::v4_mapped, remote.address().to_v6()).is_loopback());
    client_ = peer_;
    exempt_ = shared_.proxies.Contains(peer_);
    worker_.sessions.insert(this);
    if (worker_.stopping) return Finish();
    if (!shared_.connections.TryAdd(peer_, exempt_, shared_.settings)) {
      return Refuse(503, "too many connections");
    }
    counted_ = true;
    ReadStart(true);
  }

  // Called on the worker thread when the server stops: a connection that is not mid-reply is closed now
  // (nothing on it was acknowledged), one that is gets its reply, then is closed.
  void OnShutdown() {
    closeAfterReply_ = true;
    if (phase_ != Phase::kReplying) {
      beast::error_code ignored;
      stream_.socket().cancel(ignored);
    }
  }

  // A reply the client did not take by the stop's deadline: dropped, with a reset.
  void Abort() {
    ResetOnClose(true);
    Finish();
  }

 private:
  void ReadStart(bool first) {
    if (buffer_.size() > 0) return BeginRequest();
    phase_ = Phase::kWaiting;
    stream_.expires_after(first ? shared_.settings.headerTimeout : shared_.settings.idleTimeout);
    stream_.async_read_some(buffer_.prepare(kReadChunk), [self = shared_from_this()](beast::error_code error,
                                                                                    std::size_t bytes) {
      if (error || self->closeAfterReply_) return self->OnReadFailed(error);
      self->buffer_.commit(bytes);
      self->BeginRequest();
    });
  }

  void BeginRequest() {
    phase_ = Phase::kReading;
    started_ = std::chrono::steady_clock::now();
    method_ = "-";
    target_ = "-";
    route_ = nullptr;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeaderBytes));
    parser_->body_limit(shared_.settings.maxUploadBody);
    stream_.expires_after(shared_.settings.headerTimeout);
    Parse();
  }

  // Feeds what is buffered to the parser; reads more until the header (then OnHeader) or the whole message
  // (then Dispatch) is there. The timer set for the header or the body runs across all the reads.
  void Parse() {
    for (;;) {
      const bool inHeader = !parser_->is_header_done();
      const std::string_view buffered = Buffered();
      if (inHeader && HasFoldedHeaderLine(buffered)) return Refuse(400, "malformed request: a folded header line");
      beast::error_code error;
      const std::size_t used = parser_->put(buffer_.data(), error);
      buffer_.consume(used);
      if (error == http::error::need_more) error = {};
      if (error) return inHeader ? OnHeader(error) : OnBodyError(error);
      if (inHeader && parser_->is_header_done()) return OnHeader({});
      if (parser_->is_done()) return Dispatch();
      if (used == 0) break;
    }
    // A chunk line or trailer waits for its CRLF: a bare LF in what is buffered would keep it waiting.
    if (parser_->is_header_done() && parser_->chunked() && HasBareLineFeed(Buffered())) {
      return Refuse(400, "malformed request body: a chunk line ending in a bare LF");
    }
    // Body bytes are taken as they come: what stays unparsed is a chunk line or the trailer, held to the
    // header's bound.
    if (parser_->is_header_done() && Buffered().size() > shared_.settings.maxHeaderBytes) {
      return Refuse(400, "malformed request body: a chunk line or trailer over " +
                             std::to_string(shared_.settings.maxHeaderBytes) + " bytes");
    }
    stream_.async_read_some(buffer_.prepare(kReadChunk), [self = shared_from_this()](beast::error_code error,
                                                                                    std::size_t bytes) {
      if (error || self->closeAfterReply_) return self->OnReadFailed(error);
      self->buffer_.commit(bytes);
      self->Parse();
    });
  }

  std::string_view Buffered() const {
    return {static_cast<const char*>(buffer_.data().data()), buffer_.data().size()};
  }

  // A dropped or timed-out connection has no one left to answer.
  void OnReadFailed(beast::error_code error) {
    if (error == beast::error::timeout) shared_.notices.timeouts.Count();
    Finish();
  }

  void OnHeader(beast::error_code error) {
    if (error == http::error::header_limit) return Refuse(431, "request header too large");
    // A Content-Length over the largest body any path takes is refused while the header is parsed.
    if (error == http::error::body_limit) return Refuse(413, "request body too large");
    if (error) return Refuse(400, "malformed request: " + error.message());

    const http::request<http::string_body>& request = parser_->get();
    method_ = std::string(request.method_string());
    target_ = std::string(request.target());
    route_ = &shared_.service.RouteOf(OriginForm());
    client_ = shared_.proxies.ClientOf(peer_, Std(request["X-Forwarded-For"]));
    countedAs_ = CountedAs(client_, shared_.settings.ipv6PrefixLength);
    const HttpSettings& settings = shared_.settings;
    if (request.target().size() > settings.maxTargetBytes) return Refuse(414, "request target too long");
    if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > settings.maxHeaderCount) {
      return Refuse(431, "too many header fields");
    }
    if (request.version() >= 11 && request.count(http::field::host) != 1) {
      return Refuse(400, "malformed request: HTTP/1.1 needs one Host header");
    }
    if (auto coding = request.find(http::field::transfer_encoding); coding != request.end()) {
      if (request.version() < 11) return Refuse(400, "malformed request: Transfer-Encoding in HTTP/1.0");
      if (!beast::iequals(coding->value(), "chunked")) return Refuse(501, "unsupported Transfer-Encoding");
    }
    if (auto coding = request.find(http::field::content_encoding);
        coding != request.end() && !beast::iequals(coding->value(), "identity")) {
      return Refuse(415, "compressed request bodies are not accepted");
    }
    if (request.count("X-Orchard-Admin-Token") > 1) return Refuse(400, "malformed request: two admin tokens");
    if (!shared_.limiter.Allow(countedAs_)) return Refuse(429, "rate limit", {{"Retry-After", "1"}});

    const BodyKind kind = route_->BodyFor(Std(request.method_string()));
    const std::size_t limit = kind == BodyKind::kUpload   ? settings.maxUploadBody
                              : kind == BodyKind::kEvents ? settings.maxEventsBody
                                                          : settings.maxFormBody;
    if (parser_->content_length() && *parser_->content_length() > limit) {
      return Refuse(413, "request body over " + std::to_string(limit) + " bytes");
    }
    parser_->body_limit(limit);
    if (parser_->is_done()) return Dispatch();
    parser_->eager(true);
    stream_.expires_after(settings.bodyTimeout);
    if (auto expect = request.find(http::field::expect);
        expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
      auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
      http::async_write(stream_, *interim, [self = shared_from_this(), interim](beast::error_code error, std::size_t) {
        if (error) return self->Finish();
        self->Parse();
      });
      return;
    }
    Parse();
  }

  // Bytes that break the message framing (a chunk size that is not hex, or too long) are answered and
  // logged like any other refusal.
  void OnBodyError(beast::error_code error) {
    if (error == http::error::body_limit) return Refuse(413, "request body too large");
    Refuse(400, "malformed request body: " + error.message());
  }

  // The target as the service takes it: an absolute-form target ("http://host/path", as sent to proxies)
  // without its scheme and authority.
  std::string_view OriginForm() const { return OriginFormOf(Std(parser_->get().target())); }

  void Dispatch() {
    phase_ = Phase::kReplying;
    const http::request<http::string_body>& request = parser_->get();
    keepAlive_ = request.keep_alive();
    const bool forwarded = request.count("X-Forwarded-For") > 0 || request.count(http::field::forwarded) > 0 ||
                           request.count("X-Real-IP") > 0;
    const ServiceRequest view{Std(request.method_string()), OriginForm(),
                              Std(request[http::field::content_type]), Std(request[http::field::if_none_match]),
                              request.body(), Std(request["X-Orchard-Admin-Token"]), countedAs_,
                              fromLoopback_ && !forwarded, Std(request[http::field::accept_encoding])};
    // The reply may come from the commit writer or the photo queue; a tracked executor keeps this
    // worker's loop alive until it is delivered.
    auto executor = asio::prefer(worker_.context.get_executor(), asio::execution::outstanding_work.tracked);
    shared_.service.Handle(*route_, view, [self = shared_from_this(), executor](ServiceReply reply) {
      asio::post(executor, [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
    });
  }

  // A refusal by this layer: empty body (it may answer a fetch), and the connection is closed, since the
  // rest of what the client sent cannot be trusted to line up with a request boundary.
  void Refuse(int status, std::string reason, std::vector<std::pair<std::string, std::string>> headers = {}) {
    phase_ = Phase::kReplying;
    keepAlive_ = false;
    // A page on another origin may read the game's replies, these refusals too. Refused before its route
    // was found, the request may still name it: the parser may have taken the request line of a header it
    // then refused.
    if (!route_) {
      route_ = &shared_.service.RouteOf(
          parser_ && !parser_->get().target().empty() ? OriginForm() : RequestTargetOf(Buffered()));
    }
    if (route_->askedByTheGame) headers.emplace_back("Access-Control-Allow-Origin", "*");
    ServiceReply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.headers = std::move(headers);
    Write(std::move(reply));
  }

  void Write(ServiceReply reply) {
    const bool keepAlive = keepAlive_ && !closeAfterReply_ && !worker_.stopping;
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), parser_ ? parser_->get().version() : 11);
    if (!reply.contentType.empty()) response->set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) response->set(name, value);
    if (!reply.reason.empty()) response->set("X-Orchard-Reason", EscapeForLog(reply.reason).substr(0, kMaxReasonHeader));
    response->body() = std::move(reply.body);
    response->keep_alive(keepAlive);
    response->prepare_payload();
    // A HEAD is answered with the headers its GET would have, Content-Length included, and no body.
    if (parser_ && parser_->get().method() == http::verb::head) response->body().clear();
    // Logged before the reply leaves, not when the write completes: a client holding its answer then always
    // finds the line, in the order the answers went out, also when the server stops right after.
    Log(response->result_int(), response->body().size(), reply.reason);
    // A peer that does not take its reply within the body timeout is reset: closed gracefully, the
    // connection would keep the unsent bytes queued until the kernel gives up on it.
    ResetOnClose(true);
    stream_.expires_after(shared_.settings.bodyTimeout);
    http::async_write(stream_, *response, [self = shared_from_this(), response, keepAlive](beast::error_code error,
                                                                                          std::size_t) {
      if (error == beast::error::timeout) self->shared_.notices.timeouts.Count();
      if (error) return self->Finish();
      self->ResetOnClose(false);
      if (!keepAlive) return self->Linger();
      self->parser_.reset();
      self->ReadStart(false);
    });
  }

  void Log(int status, std::size_t bodyBytes, const std::string& reason) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_).count();
    shared_.log.Write(AccessLogEntry{client_, method_, target_, status, bodyBytes, micros, reason});
  }

  // Closing a socket with unread bytes resets the connection, which can destroy the reply before the
  // client reads it: stop sending, then read and drop what the client still sends, for a short while.
  void Linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLingerTime);
    phase_ = Phase::kClosing;  // a stopping server cuts the wait short
    DrainThenFinish(kLingerBytes);
  }

  void DrainThenFinish(std::size_t budget) {
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(kReadChunk), [self = shared_from_this(), budget](beast::error_code error,
                                                                                             std::size_t bytes) {
      if (error || bytes >= budget || self->worker_.stopping) return self->Finish();
      self->DrainThenFinish(budget - bytes);
    });
  }

  void ResetOnClose(bool reset) {
    beast::error_code ignored;
    stream_.socket().set_option(asio::socket_base::linger(reset, 0), ignored);
  }

  void Finish() {
    if (finished_) return;
    finished_ = true;
    worker_.sessions.erase(this);
    if (worker_.stopping && worker_.sessions.empty()) worker_.stopDeadline.cancel();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  Shared& shared_;
  Worker& worker_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_;
  std::string client_;
  std::string countedAs_;  // the client's key for the rate limit and the upload share
  std::string method_ = "-";
  std::string target_ = "-";
  const ServiceRoute* route_ = nullptr;  // the request's row of the service's routes, once its header is in
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool exempt_ = false;
  bool fromLoopback_ = false;
  bool counted_ = false;
  // kWaiting: for a request's first byte; kReading: a request; kReplying: from the request's end until its
  // reply is written; kClosing: draining after the last reply.
  enum class Phase { kWaiting, kReading, kReplying, kClosing };
  Phase phase_ = Phase::kWaiting;
  bool keepAlive_ = false;
  bool closeAfterReply_ = false;
  bool finished_ = false;
};

}  // namespace

class HttpServer::Impl {
 public:
  Impl(HttpSettings settings, ScoreService& service, AccessLog& log)
      : shared_{settings, service, log, TrustedProxies(settings.trustedProxies),
                RateLimiter(settings.ratePerSecond, settings.rateBurst), {},
                Shared::Notices(settings.tellOperator)} {
    int count = settings.workers;
    if (count <= 0) count = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
  }

  ~Impl() { Shutdown(); }

  std::uint16_t Start() {
    beast::error_code error;
    const asio::ip::address address = asio::ip::make_address(shared_.settings.listen, error);
    if (error) throw std::runtime_error("--listen \"" + shared_.settings.listen + "\" is not an IP address");
    const tcp::endpoint endpoint(address, shared_.settings.port);
    acceptor_.emplace(workers_[0]->context);
    acceptRetry_.emplace(workers_[0]->context);
    if (shared_.settings.inheritedSocket >= 0) {
      AdoptInheritedSocket();
    } else {
      acceptor_->open(endpoint.protocol(), error);
      if (!error) acceptor_->set_option(asio::socket_base::reuse_address(true), error);
      if (!error) acceptor_->bind(endpoint, error);
      if (!error) acceptor_->listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
      throw std::runtime_error("cannot listen on " + shared_.settings.listen + ":" +
                               std::to_string(shared_.settings.port) + ": " + error.message());
    }
    const std::uint16_t port = acceptor_->local_endpoint().port();
    WarnWhenDescriptorsAreShort();
    Accept();
    for (auto& worker : workers_) worker->thread = std::thread([&context = worker->context] { context.run(); });
    started_ = true;
    return port;
  }

  void Shutdown() {
    std::lock_guard lock(shutdownMutex_);
    if (!started_ || stopped_) return;
    stopped_ = true;
    asio::post(workers_[0]->context, [this] {
      beast::error_code ignored;
      acceptor_->close(ignored);
      acceptRetry_->cancel();
    });
    for (auto& worker : workers_) {
      asio::post(worker->context, [&worker = *worker] {
        worker.stopping = true;
        const std::vector<Session*> open(worker.sessions.begin(), worker.sessions.end());
        for (Session* session : open) session->OnShutdown();
        if (!worker.sessions.empty()) {
          worker.stopDeadline.expires_after(kReplyTimeOnStop);
          worker.stopDeadline.async_wait([&worker](beast::error_code error) {
            if (error) return;
            const std::vector<Session*> late(worker.sessions.begin(), worker.sessions.end());
            for (Session* session : late) session->Abort();
          });
        }
        worker.keepRunning.reset();  // the loop ends once the last connection is done
      });
    }
    for (auto& worker : workers_) worker->thread.join();
  }

 private:
  void WarnWhenDescriptorsAreShort() const {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const std::size_t allowed = limit.rlim_cur > kDescriptorsBesideConnections
                                    ? static_cast<std::size_t>(limit.rlim_cur) - kDescriptorsBesideConnections
                                    : 0;
    if (shared_.settings.maxConnections <= allowed) return;
    const std::string warning = "orchard-score-server: warning: --max-connections " +
                                std::to_string(shared_.settings.maxConnections) +
                                " exceeds what the descriptor limit of " + std::to_string(limit.rlim_cur) +
                                " allows (about " + std::to_string(allowed) +
                                " connections); raise it (ulimit -n, LimitNOFILE=) or lower --max-connections";
    if (shared_.settings.tellOperator) return shared_.settings.tellOperator(warning);
    std::cerr << warning << std::endl;
  }

  // The socket is already bound and listening; connections in its backlog are accepted first.
  void AdoptInheritedSocket() {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    getsockname(shared_.settings.inheritedSocket, reinterpret_cast<sockaddr*>(&local), &size);
    beast::error_code error;
    acceptor_->assign(local.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), shared_.settings.inheritedSocket, error);
    if (error) throw std::runtime_error("cannot use the inherited listening socket: " + error.message());
  }

  void Accept() {
    Worker& worker = *workers_[nextWorker_++ % workers_.size()];
    acceptor_->async_accept(worker.context, [this, &worker](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted || !acceptor_->is_open()) return;
      if (error) {
        if (error == asio::error::no_descriptors || error.value() == ENFILE) shared_.notices.descriptors.Count();
        // Out of file descriptors, most likely: retrying at once would spin; give closes a moment.
        acceptRetry_->expires_after(std::chrono::milliseconds(50));
        acceptRetry_->async_wait([this](beast::error_code waitError) {
          if (!waitError && acceptor_->is_open()) Accept();
        });
        return;
      }
      socket.set_option(tcp::no_delay(true), error);
      // What one connection may keep queued in the kernel; left alone, it grows to megabytes for a peer
      // that asks and does not read.
      socket.set_option(asio::socket_base::send_buffer_size(static_cast<int>(shared_.settings.sendBufferBytes)), error);
      auto session = std::make_shared<Session>(shared_, worker, std::move(socket));
      asio::post(worker.context, [session] { session->Begin(); });
      Accept();
    });
  }

  Shared shared_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::optional<tcp::acceptor> acceptor_;
  std::optional<asio::steady_timer> acceptRetry_;
  std::size_t nextWorker_ = 0;
  std::mutex shutdownMutex_;
  bool started_ = false;
  bool stopped_ = false;
};

HttpServer::HttpServer(HttpSettings settings, ScoreService& service, AccessLog& log)
    : impl_(std::make_unique<Impl>(std::move(settings), service, log)) {}

HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::Start() { return impl_->Start(); }

void HttpServer::Shutdown() { impl_->Shutdown(); }

}  // namespace orchard::server
