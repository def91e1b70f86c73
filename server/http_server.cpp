// The only file that sees Boost.Beast: it compiles slowly, so nothing else includes it.
#include <utility>  // Boost 1.74's Asio uses std::exchange without including this

#include "server/http_server.hpp"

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

#include "server/client_address.hpp"
#include "server/rate_limiter.hpp"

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
  std::thread thread;
};

struct Shared {
  HttpSettings settings;
  ScoreService& service;
  AccessLog& log;
  TrustedProxies proxies;
  RateLimiter limiter;
  ConnectionCounter connections;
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

  // Called on the worker thread when the server stops: an idle connection is closed now, a busy one
  // after its reply.
  void OnShutdown() {
    closeAfterReply_ = true;
    if (idle_) {
      beast::error_code ignored;
      stream_.socket().cancel(ignored);
    }
  }

 private:
  void ReadStart(bool first) {
    if (buffer_.size() > 0) return ReadHeader();
    idle_ = true;
    stream_.expires_after(first ? shared_.settings.headerTimeout : shared_.settings.idleTimeout);
    stream_.async_read_some(buffer_.prepare(kReadChunk), [self = shared_from_this()](beast::error_code error,
                                                                                    std::size_t bytes) {
      self->idle_ = false;
      if (error || self->closeAfterReply_) return self->Finish();
      self->buffer_.commit(bytes);
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    idle_ = false;
    started_ = std::chrono::steady_clock::now();
    method_ = "-";
    target_ = "-";
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeaderBytes));
    parser_->body_limit(shared_.settings.maxUploadBody);
    stream_.expires_after(shared_.settings.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->OnHeader(error);
    });
  }

  void OnHeader(beast::error_code error) {
    if (error == http::error::header_limit) return Refuse(431, "request header too large");
    // A Content-Length over the largest body any path takes is refused while the header is parsed.
    if (error == http::error::body_limit) return Refuse(413, "request body too large");
    // A timed-out stream is already closed: nothing can be answered on it.
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::operation_aborted ||
        error == asio::error::connection_reset) {
      return Finish();
    }
    if (error) return Refuse(400, "malformed request: " + error.message());

    const http::request<http::string_body>& request = parser_->get();
    method_ = std::string(request.method_string());
    target_ = std::string(request.target());
    client_ = shared_.proxies.ClientOf(peer_, Std(request["X-Forwarded-For"]));
    const HttpSettings& settings = shared_.settings;
    if (request.target().size() > settings.maxTargetBytes) return Refuse(414, "request target too long");
    if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > settings.maxHeaderCount) {
      return Refuse(431, "too many header fields");
    }
    if (auto coding = request.find(http::field::transfer_encoding);
        coding != request.end() && !beast::iequals(coding->value(), "chunked")) {
      return Refuse(501, "unsupported Transfer-Encoding");
    }
    if (auto coding = request.find(http::field::content_encoding);
        coding != request.end() && !beast::iequals(coding->value(), "identity")) {
      return Refuse(415, "compressed request bodies are not accepted");
    }
    if (!shared_.limiter.Allow(client_)) return Refuse(429, "rate limit", {{"Retry-After", "1"}});

    const BodyKind kind = shared_.service.Classify(Std(request.method_string()), Std(request.target()));
    const std::size_t limit = kind == BodyKind::kUpload   ? settings.maxUploadBody
                              : kind == BodyKind::kEvents ? settings.maxEventsBody
                                                          : settings.maxFormBody;
    if (parser_->content_length() && *parser_->content_length() > limit) {
      return Refuse(413, "request body over " + std::to_string(limit) + " bytes");
    }
    parser_->body_limit(limit);
    if (parser_->is_done()) return Dispatch();
    if (auto expect = request.find(http::field::expect);
        expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
      auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
      stream_.expires_after(settings.bodyTimeout);
      http::async_write(stream_, *interim, [self = shared_from_this(), interim](beast::error_code error, std::size_t) {
        if (error) return self->Finish();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    stream_.expires_after(shared_.settings.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error == http::error::body_limit) return self->Refuse(413, "request body too large");
      // Bytes that break the message framing (a chunk size that is not hex, or too long) are answered and
      // logged like any other refusal; a dropped or timed-out connection has no one left to answer.
      const bool cutShort = error == http::error::end_of_stream || error == http::error::partial_message;
      if (!cutShort && error.category() == http::make_error_code(http::error::bad_chunk).category()) {
        return self->Refuse(400, "malformed request body: " + error.message());
      }
      if (error) return self->Finish();
      self->Dispatch();
    });
  }

  void Dispatch() {
    const http::request<http::string_body>& request = parser_->get();
    keepAlive_ = request.keep_alive();
    const bool forwarded = request.count("X-Forwarded-For") > 0 || request.count(http::field::forwarded) > 0 ||
                           request.count("X-Real-IP") > 0;
    const ServiceRequest view{Std(request.method_string()), Std(request.target()),
                              Std(request[http::field::content_type]), Std(request[http::field::if_none_match]),
                              request.body(), Std(request["X-Orchard-Admin-Token"]), client_,
                              fromLoopback_ && !forwarded, Std(request[http::field::accept_encoding])};
    // The reply may come from the commit writer or the photo queue; a tracked executor keeps this
    // worker's loop alive until it is delivered.
    auto executor = asio::prefer(worker_.context.get_executor(), asio::execution::outstanding_work.tracked);
    shared_.service.Handle(view, [self = shared_from_this(), executor](ServiceReply reply) {
      asio::post(executor, [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
    });
  }

  // A refusal by this layer: empty body (it may answer a fetch), and the connection is closed, since the
  // rest of what the client sent cannot be trusted to line up with a request boundary.
  void Refuse(int status, std::string reason, std::vector<std::pair<std::string, std::string>> headers = {}) {
    keepAlive_ = false;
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
    stream_.expires_after(shared_.settings.bodyTimeout);
    http::async_write(stream_, *response, [self = shared_from_this(), response, keepAlive](beast::error_code error,
                                                                                          std::size_t) {
      if (error) return self->Finish();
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
    idle_ = true;  // a stopping server cuts the wait short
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

  void Finish() {
    if (finished_) return;
    finished_ = true;
    worker_.sessions.erase(this);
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
  std::string method_ = "-";
  std::string target_ = "-";
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool exempt_ = false;
  bool fromLoopback_ = false;
  bool counted_ = false;
  bool idle_ = false;
  bool keepAlive_ = false;
  bool closeAfterReply_ = false;
  bool finished_ = false;
};

}  // namespace

class HttpServer::Impl {
 public:
  Impl(HttpSettings settings, ScoreService& service, AccessLog& log)
      : shared_{settings, service, log, TrustedProxies(settings.trustedProxies),
                RateLimiter(settings.ratePerSecond, settings.rateBurst), {}} {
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
        for (Session* session : worker.sessions) session->OnShutdown();
        worker.keepRunning.reset();  // the loop ends once the last connection is done
      });
    }
    for (auto& worker : workers_) worker->thread.join();
  }

 private:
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
        // Out of file descriptors, most likely: retrying at once would spin; give closes a moment.
        acceptRetry_->expires_after(std::chrono::milliseconds(50));
        acceptRetry_->async_wait([this](beast::error_code waitError) {
          if (!waitError && acceptor_->is_open()) Accept();
        });
        return;
      }
      socket.set_option(tcp::no_delay(true), error);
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
