/*
 * Runs HTTP and file requests on one libcurl multi handle without blocking the caller. Each
 * request method has Core::Add build and start an easy handle, then traces the request and wraps
 * its shared HttpTransfer in a handle whose stop callback leads to Core::Stop. Poll drives the
 * transfers, Write gathers the reply bytes, and Finish records the outcome or sends a same-origin
 * redirect on. Core::active owns a running transfer until Finish or Stop removes it.
 */
#include "platform/net/curl_http_client.hpp"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/net/http_trace.hpp"

namespace orchard {
namespace {

void InitialiseCurlOnce() {
  // If the initialisation throws, call_once leaves the flag unset, so the next client constructed
  // tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl cannot be initialised");
  });
}

// Form fields in their given order, each name and value percent-encoded as UTF-8 bytes.
std::string EncodeForm(CURL* easy, const std::vector<FormField>& fields) {
  std::string body;
  auto append = [&](const std::string& text) {
    // For a length of 0 curl measures the text with strlen, so an empty value still encodes to an
    // empty string.
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) throw std::bad_alloc();
    body += escaped;
    curl_free(escaped);
  };
  for (const FormField& field : fields) {
    if (!body.empty()) body += '&';
    append(field.name);
    body += '=';
    append(field.value);
  }
  return body;
}

}  // namespace

struct CurlHttpClient::Core {
  // One transfer in flight; its address is the curl callbacks' user pointer, so it never moves.
  struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<HttpTransfer> transfer;
    std::size_t maxBodyBytes = 0;
    std::string postBody;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    // curl writes into this buffer during the transfer and does not copy it, so it has to live as
    // long as the easy handle.
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    int redirects = 0;
  };

  CurlHttpClientOptions options;
  CURLM* multi = nullptr;
  // Keyed by an id that is not reused, so a late Stop for a finished request cannot hit a newer
  // one.
  std::map<std::uint64_t, std::unique_ptr<Active>> active;
  std::uint64_t nextId = 1;

  ~Core() {
    // The easy handles must leave the multi handle before it is cleaned up.
    for (auto& [id, transfer] : active) Release(*transfer);
    curl_multi_cleanup(multi);
  }

  // Frees the curl side only; the caller erases the map entry. The easy handle goes first because
  // it still refers to the form parts and the header list. A transfer without a file has a null
  // mime, which curl accepts.
  void Release(Active& transfer) {
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_mime_free(transfer.mime);
    curl_slist_free_all(transfer.headers);
  }

  // Reached from a request's stop callback. An id that Finish has already removed is ignored.
  void Stop(std::uint64_t id) {
    auto it = active.find(id);
    if (it == active.end()) return;
    Release(*it->second);
    active.erase(it);
  }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Active*>(user);
    const std::size_t bytes = size * count;
    std::string& body = transfer.transfer->body;
    // Compares with the room left instead of adding sizes, which could overflow; the body never
    // exceeds the limit, so the subtraction cannot wrap. With a limit of 4096 and 4000 bytes held,
    // a chunk of 96 is taken and one of 97 fails the transfer.
    if (bytes > transfer.maxBodyBytes - body.size()) {
      transfer.tooLarge = true;
      return 0;  // curl fails the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
  }

  // A new easy handle with what every transfer shares; `protocols` are the schemes this request may use.
  std::uint64_t Add(const std::string& method, const std::string& url, const char* protocols,
                    const std::function<void(Active&)>& prepare) {
    auto transfer = std::make_unique<Active>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) throw std::runtime_error("libcurl: cannot make a transfer for " + url);
    transfer->transfer = std::make_shared<HttpTransfer>();
    transfer->transfer->method = method;
    transfer->transfer->url = url;
    transfer->maxBodyBytes = options.maxBodyBytes;
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects are followed by Finish, within the request's own origin only.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would be process-wide and unsuited to
    // a program with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, options.transferTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Core::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // No "Expect: 100-continue": it would hold each upload back for a second on servers that ignore it.
    transfer->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // Runs before the handle joins the multi handle, so the method, body and extra headers are in
    // place when the transfer starts.
    prepare(*transfer);
    const std::uint64_t id = nextId++;
    // The handle carries the id rather than a pointer, so Finish can look the transfer up and
    // ignore one that is gone.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      Release(*transfer);
      throw std::runtime_error("libcurl: cannot start the transfer of " + url);
    }
    active.emplace(id, std::move(transfer));
    return id;
  }

  // The bytes of a plain POST; kept in the transfer because curl reads them while it sends.
  static void SetPostBody(Active& transfer, std::string body) {
    transfer.postBody = std::move(body);
    // The explicit size lets a body contain zero bytes; without it curl would stop at the first
    // one.
    curl_easy_setopt(transfer.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.postBody.size()));
    curl_easy_setopt(transfer.easy, CURLOPT_POSTFIELDS, transfer.postBody.c_str());
  }

  // Sends the request again to `location` when it has the origin (scheme, host and port) of the address in use,
  // so that a form, its device identifier included, never goes to another server nor from https to http. A 303,
  // and a 301 or 302 after a POST, continue as a GET, as browsers do.
  bool FollowWithinOrigin(Active& transfer, const std::string& location) {
    // Five redirects are followed; the sixth finds the count at 5 and is turned down.
    constexpr int kMostRedirects = 5;
    char* current = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &current);
    // Two addresses that fail to parse would both give an empty origin and compare equal, hence
    // the separate test for empty.
    if (current == nullptr || transfer.redirects >= kMostRedirects || Origin(current) != Origin(location) ||
        Origin(location).empty())
      return false;
    ++transfer.redirects;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // A finished handle still belongs to the multi handle, and curl refuses to add it twice, so it
    // is taken out before being put back.
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_setopt(transfer.easy, CURLOPT_URL, location.c_str());
    if (status == 303 || ((status == 301 || status == 302) && transfer.transfer->method == "POST"))
      curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L);
    // Drops the redirect reply's own body, which would otherwise precede the final reply and use
    // up part of its size limit.
    transfer.transfer->body.clear();
    return curl_multi_add_handle(multi, transfer.easy) == CURLM_OK;
  }

  // "scheme://host:port" of `url` (the port spelled out), or empty when it does not parse.
  static std::string Origin(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
      char* scheme = nullptr;
      char* host = nullptr;
      char* port = nullptr;
      if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
          curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
          curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        origin = std::string(scheme) + "://" + host + ":" + port;
      curl_free(scheme);
      curl_free(host);
      curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
  }

  // Turns curl's result into the HttpTransfer the caller reads. On failure the status stays 0 and
  // the body is empty.
  void Finish(CURL* easy, CURLcode result) {
    void* privateData = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(privateData));
    auto it = active.find(id);
    if (it == active.end()) return;
    Active& transfer = *it->second;
    HttpTransfer& outcome = *transfer.transfer;
    if (result == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
      // curl reports this address only because it was told not to follow redirects itself.
      if (char* location = nullptr; curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        // The request goes on under the same id: it stays in the map, not done, and a later Poll
        // continues it.
        if (FollowWithinOrigin(transfer, location)) return;
        outcome.error = "the reply redirects to " + std::string(location) +
                        ", which is not this request's origin (or one redirect too many); not followed";
        // Takes back the 3xx status stored above, so a refused redirect looks like a network
        // failure.
        outcome.status = 0;
        outcome.body.clear();
      }
    } else {
      // The size check comes first because curl itself would report only a write error. Next comes
      // the detailed text, then the generic one for the result code when curl left the buffer
      // empty.
      outcome.error = transfer.tooLarge ? "the reply is larger than " + std::to_string(transfer.maxBodyBytes) + " bytes"
                      : transfer.errorText[0] != '\0' ? std::string(transfer.errorText)
                                                       : std::string(curl_easy_strerror(result));
      outcome.body.clear();
    }
    outcome.done = true;
    // The outcome outlives this, since the caller's HttpRequest shares the HttpTransfer.
    Release(transfer);
    active.erase(it);
  }
};

CurlHttpClient::CurlHttpClient(Trace* trace, CurlHttpClientOptions options)
    : core_(std::make_shared<Core>()), trace_(trace) {
  // Must come before curl_multi_init, which needs the library initialised.
  InitialiseCurlOnce();
  core_->options = options;
  core_->multi = curl_multi_init();
  if (core_->multi == nullptr) throw std::runtime_error("libcurl: cannot make a multi handle");
}

// Dropping the core releases transfers still running; their requests stay not done, and their stop
// callbacks find nothing to stop.
CurlHttpClient::~CurlHttpClient() = default;

std::unique_ptr<HttpRequest> CurlHttpClient::PostForm(const std::string& url, const std::vector<FormField>& fields) {
  const std::uint64_t id = core_->Add("POST", url, "http,https", [&](Core::Active& transfer) {
    Core::SetPostBody(transfer, EncodeForm(transfer.easy, fields));
  });
  // Traced after Add, so a request that could not be started throws without leaving a trace line.
  TraceFormPost(trace_, url, fields);
  return Track(id);
}

std::unique_ptr<HttpRequest> CurlHttpClient::PostJson(const std::string& url, const std::string& body) {
  const std::uint64_t id = core_->Add("POST", url, "http,https", [&](Core::Active& transfer) {
    // Replaces the form content type that curl gives a plain POST by default. The list is set
    // again after the append.
    transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/json");
    curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, transfer.headers);
    Core::SetPostBody(transfer, body);
  });
  TraceJsonPost(trace_, url, body);
  return Track(id);
}

std::unique_ptr<HttpRequest> CurlHttpClient::PostFile(const std::string& url, const UploadFile& file) {
  const std::uint64_t id = core_->Add("POST", url, "http,https", [&](Core::Active& transfer) {
    transfer.mime = curl_mime_init(transfer.easy);
    curl_mimepart* part = curl_mime_addpart(transfer.mime);
    curl_mime_name(part, file.fieldName.c_str());
    curl_mime_filename(part, file.fileName.c_str());
    curl_mime_type(part, file.contentType.c_str());
    // curl copies the bytes here, so the caller's file need not outlive this call.
    curl_mime_data(part, reinterpret_cast<const char*>(file.content.data()), file.content.size());
    curl_easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime);
  });
  TraceFilePost(trace_, url, file);
  return Track(id);
}

std::unique_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) {
  const std::uint64_t id = core_->Add("GET", url, "http,https,file", [](Core::Active&) {});
  TraceGet(trace_, url);
  return Track(id);
}

// Call it straight after Add, while the id is still in the map; at() throws for an unknown one.
std::unique_ptr<HttpRequest> CurlHttpClient::Track(std::uint64_t id) {
  // A weak pointer, so a request held longer than the client neither keeps the core alive nor
  // reaches a destroyed one.
  std::weak_ptr<Core> core = core_;
  return std::make_unique<HttpRequest>(core_->active.at(id)->transfer, [core, id] {
    if (auto alive = core.lock()) alive->Stop(id);
  });
}

void CurlHttpClient::Poll() {
  if (core_->active.empty()) return;
  int running = 0;
  curl_multi_perform(core_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(core_->multi, &queued)) {
    // The handle and result are read out before Finish runs, because removing the handle from the
    // multi handle invalidates the message.
    if (message->msg == CURLMSG_DONE) core_->Finish(message->easy_handle, message->data.result);
  }
}

std::size_t CurlHttpClient::RunningCount() const { return core_->active.size(); }

std::unique_ptr<HttpClient> MakeHttpClient(Trace* trace) { return std::make_unique<CurlHttpClient>(trace); }

}  // namespace orchard
