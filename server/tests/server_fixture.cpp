/*
 * Makes the form bodies, uploads and pictures that tests send, and runs the server they are sent
 * to. SetUp either skips for the store's reason or starts a server with DefaultSettings, unless
 * the test chose to call StartServer itself. StartServer keeps the port that the posting helpers
 * use, and TearDown stops whatever still runs.
 */
#include "server/tests/server_fixture.hpp"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "server/photos/jpeg_photo.hpp"

namespace orchard::server::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orchard-server-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string Form(std::initializer_list<std::pair<std::string, std::string>> fields) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    // Names are not encoded, so a field name must be plain letters and digits.
    body += name + "=";
    for (char c : value) {
      // A negative char would be out of range for isalnum and as a digit index. A '-' is 0x2D, so
      // its halves 2 and 13 give %2D.
      const auto byte = static_cast<unsigned char>(c);
      if (std::isalnum(byte)) {
        body += c;
      } else {
        body += '%';
        body += kDigits[byte >> 4];
        body += kDigits[byte & 15];
      }
    }
  }
  return body;
}

std::string ScoreForm(const std::string& device, const std::string& name, int score, int weapon, int avatar) {
  return Form({{"idDevice", device},
               {"name", name},
               {"score", std::to_string(score)},
               {"weapon", std::to_string(weapon)},
               {"indexAvatar", std::to_string(avatar)}});
}

std::pair<std::string, std::string> UploadBody(const std::string& fieldName, const std::string& fileName,
                                               const std::string& content) {
  const std::string boundary = "----orchardTestBoundary7MA4YWxk";
  std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fieldName + "\"; filename=\"" +
                     fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" +
                     boundary + "--\r\n";
  return {body, "multipart/form-data; boundary=" + boundary};
}

std::string TestJpeg(int width, int height) {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // x stays below width, so the value stays below 255: at width 16 the last column gets 15 *
      // 255 / 16 = 239.
      pixels.push_back(static_cast<unsigned char>(x * 255 / width));
      pixels.push_back(static_cast<unsigned char>(y * 255 / height));
      pixels.push_back(128);
    }
  }
  return EncodeJpeg(std::move(pixels), width, height, 3);
}

std::string CostlyJpeg(int scans) {
  constexpr int kWidth = 2048;
  constexpr int kHeight = 1952;
  return EncodeRepeatedScanJpeg(std::vector<unsigned char>(std::size_t{kWidth} * kHeight, 128), kWidth, kHeight, 1,
                                scans);
}

ServerSettings ServerTest::DefaultSettings() const {
  ServerSettings settings;
  settings.dataDir = dataDir_.Path();
  // Port 0 lets the system pick a free port; StartServer keeps the one that Start returns.
  settings.http.port = 0;
  settings.http.workers = 2;
  settings.http.maxConnections = 1000;  // within the descriptor limit, so no test server starts with a warning
  settings.http.ratePerSecond = 0;
  settings.accessLog = "off";
  // Most tests build boards at once; the rise limit's own tests switch it on with a simulated clock.
  settings.service.riseLimit = RiseLimit{};
  return settings;
}

void ServerTest::SetUp() {
  if (!GetParam().skipReason.empty()) ORCHARD_SKIP_OR_FAIL_IN_CI(GetParam().skipReason);
  if (startInSetUp_) StartServer(DefaultSettings());
}

void ServerTest::TearDown() { StopServer(); }

void ServerTest::StartServer(ServerSettings settings) {
  // The new server is built before the assignment destroys an old one, so a restart on the same
  // directory needs StopServer first.
  server_ = std::make_unique<ScoreServer>(std::move(settings), GetParam().factory, log_);
  port_ = server_->Start();
}

void ServerTest::StopServer() {
  // There is no server after a skipped SetUp or an earlier stop, so a repeated stop does nothing.
  if (server_) server_->Stop();
  server_.reset();
}

}  // namespace orchard::server::testing
