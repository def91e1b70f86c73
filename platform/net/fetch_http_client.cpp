// The browser's HttpClient over emscripten's fetch. The browser runs each transfer and calls back between
// frames; the callback only records the outcome, and the next Poll marks the request done, so requests finish
// at the same point of a frame as on desktop. http:// and https:// are fetched; a GET of file:// reads the
// page's own in-memory file system (where the picker keeps the picked photo), as curl reads local files on
// desktop; any other address fails. A reply body larger than kMaxBodyBytes fails the transfer.

#include <emscripten/fetch.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "platform/net/http_client.hpp"
#include "platform/net/http_trace.hpp"

namespace orchard {
namespace {

constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

std::string TooLarge() { return "the reply is larger than " + std::to_string(kMaxBodyBytes) + " bytes"; }

// application/x-www-form-urlencoded: unreserved bytes as they are, every other byte as %XX.
std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char byte : text) {
    if (std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += static_cast<char>(byte);
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string EncodeForm(const std::vector<FormField>& fields) {
  std::string body;
  for (const FormField& field : fields) {
    if (!body.empty()) body += '&';
    body += PercentEncode(field.name) + '=' + PercentEncode(field.value);
  }
  return body;
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

constexpr std::string_view kFileScheme = "file://";

// A local file as a reply: its bytes with no status, as curl gives them; else the network-level error.
void ReadLocalFile(const std::string& url, HttpTransfer& outcome) {
  const std::filesystem::path file = url.substr(kFileScheme.size());
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    outcome.error = "cannot read " + file.string() + ": " + error.message();
  } else if (size > kMaxBodyBytes) {
    outcome.error = TooLarge();
  } else {
    std::ifstream in(file, std::ios::binary);
    outcome.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) outcome.error = "cannot read " + file.string();
  }
}

class FetchHttpClient : public HttpClient {
 public:
  explicit FetchHttpClient(Trace* trace) : core_(std::make_shared<Core>()), trace_(trace) {}

  std::unique_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override {
    auto request = Start("POST", url, "application/x-www-form-urlencoded", EncodeForm(fields));
    TraceFormPost(trace_, url, fields);
    return request;
  }

  std::unique_ptr<HttpRequest> PostJson(const std::string& url, const std::string& body) override {
    auto request = Start("POST", url, "application/json", body);
    TraceJsonPost(trace_, url, body);
    return request;
  }

  std::unique_ptr<HttpRequest> PostFile(const std::string& url, const UploadFile& file) override {
    const std::string boundary = "orchard-part-boundary-7f3a9c";
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + file.fieldName +
                       "\"; filename=\"" + file.fileName + "\"\r\nContent-Type: " + file.contentType + "\r\n\r\n";
    body.append(file.content.begin(), file.content.end());
    body += "\r\n--" + boundary + "--\r\n";
    auto request = Start("POST", url, "multipart/form-data; boundary=" + boundary, std::move(body));
    TraceFilePost(trace_, url, file);
    return request;
  }

  std::unique_ptr<HttpRequest> Get(const std::string& url) override {
    auto request = Start("GET", url, "", "");
    TraceGet(trace_, url);
    return request;
  }

  void Poll() override {
    for (auto it = core_->active.begin(); it != core_->active.end();) {
      if (it->second->answered) {
        it->second->transfer->done = true;
        it = core_->active.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::size_t RunningCount() const override { return core_->active.size(); }

 private:
  // One transfer; its address is the fetch's user pointer, so it never moves.
  struct Active {
    std::shared_ptr<HttpTransfer> transfer;
    emscripten_fetch_t* fetch = nullptr;
    std::string contentType;
    std::string body;
    bool answered = false;
  };

  struct Core {
    std::map<std::uint64_t, std::unique_ptr<Active>> active;
    std::uint64_t nextId = 1;

    ~Core() {
      for (auto& [id, transfer] : active) Close(*transfer);
    }

    static void Close(Active& transfer) {
      if (transfer.fetch != nullptr) emscripten_fetch_close(transfer.fetch);
      transfer.fetch = nullptr;
    }

    void Stop(std::uint64_t id) {
      auto it = active.find(id);
      if (it == active.end()) return;
      Close(*it->second);
      active.erase(it);
    }
  };

  // Success and HTTP errors alike: a status of 0 is a transfer that got no reply.
  static void Answered(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Active*>(fetch->userData);
    HttpTransfer& outcome = *transfer.transfer;
    if (fetch->status == 0) {
      outcome.error = std::string("no reply from ") + outcome.url;
    } else if (static_cast<std::uint64_t>(fetch->numBytes) > kMaxBodyBytes) {
      outcome.error = TooLarge();
    } else {
      outcome.status = fetch->status;
      outcome.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    transfer.answered = true;
    Core::Close(transfer);
  }

  std::unique_ptr<HttpRequest> Start(const std::string& method, const std::string& url, std::string contentType,
                                     std::string body) {
    auto active = std::make_unique<Active>();
    active->transfer = std::make_shared<HttpTransfer>();
    active->transfer->method = method;
    active->transfer->url = url;
    active->contentType = std::move(contentType);
    active->body = std::move(body);
    if (IsWebAddress(url)) {
      emscripten_fetch_attr_t attr;
      emscripten_fetch_attr_init(&attr);
      std::strncpy(attr.requestMethod, method.c_str(), sizeof attr.requestMethod - 1);
      attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
      attr.onsuccess = &Answered;
      attr.onerror = &Answered;
      attr.userData = active.get();
      const char* headers[] = {"Content-Type", active->contentType.c_str(), nullptr};
      if (!active->contentType.empty()) attr.requestHeaders = headers;
      if (method == "POST") {
        attr.requestData = active->body.data();
        attr.requestDataSize = active->body.size();
      }
      active->fetch = emscripten_fetch(&attr, url.c_str());
    } else if (method == "GET" && url.rfind(kFileScheme, 0) == 0) {
      ReadLocalFile(url, *active->transfer);
      active->answered = true;
    } else {
      active->transfer->error = "the browser fetches only http:// and https:// addresses and reads file:// ones, "
                                "not " + method + " " + url;
      active->answered = true;
    }
    const std::uint64_t id = core_->nextId++;
    std::shared_ptr<HttpTransfer> transfer = active->transfer;
    core_->active.emplace(id, std::move(active));
    std::weak_ptr<Core> core = core_;
    return std::make_unique<HttpRequest>(transfer, [core, id] {
      if (auto alive = core.lock()) alive->Stop(id);
    });
  }

  std::shared_ptr<Core> core_;
  Trace* trace_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(Trace* trace) { return std::make_unique<FetchHttpClient>(trace); }

}  // namespace orchard
