// bench-upload-flood PORT FILES [--no-honest]: one client address (127.0.0.2) sends FILES photo uploads at
// once, each a grey 2048x1952 progressive JPEG of about 36 800 scans (within every size limit, seconds of
// CPU to decode in full); then, unless --no-honest, another address (127.0.0.3) sends an honest photo of
// about 1.9 KB. Prints how long the honest upload waited for its answer, and what the flood was answered.
// Every connection goes to 127.0.0.1:PORT; each waits at most 5 minutes for its reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/photos/jpeg_photo.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCostlyScans = 36'800;

// One upload on a fresh connection from `source`; the reply's status, or 0 when none came.
int Upload(std::uint16_t port, const char* source, const std::string& device, const std::string& jpeg) {
  const std::string boundary = "----orchardBenchBoundary";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"fileUpload\"; filename=\"" +
                           device + ".jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" + jpeg + "\r\n--" + boundary + "--\r\n";
  const std::string request = "POST /Brackenfold/Pulpwing/UpAvatar.php HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n"
                              "Content-Type: multipart/form-data; boundary=" + boundary +
                              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  const timeval limit{300, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string reply;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char chunk[512];
    for (ssize_t n; reply.size() < 12 && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) reply.append(chunk, n);
  }
  ::close(fd);
  return reply.compare(0, 9, "HTTP/1.1 ") == 0 && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

std::string HonestJpeg() {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4), static_cast<unsigned char>((x * y) % 251)});
  }
  return orchard::server::EncodeJpeg(std::move(pixels), 64, 64, 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-upload-flood PORT FILES [--no-honest]\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::stoi(argv[1]));
  const int files = std::stoi(argv[2]);
  const bool honest = argc < 4 || std::string(argv[3]) != "--no-honest";
  const std::string costly = orchard::server::EncodeRepeatedScanJpeg(
      std::vector<unsigned char>(std::size_t{2048} * 1952, 128), 2048, 1952, 1, kCostlyScans);

  std::mutex mutex;
  std::map<int, int> statuses;
  double slowestFlood = 0;
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> flood;
  for (int i = 0; i < files; ++i) {
    flood.emplace_back([&, i] {
      const int status = Upload(port, "127.0.0.2", "flood" + std::to_string(i), costly);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      std::lock_guard lock(mutex);
      ++statuses[status];
      slowestFlood = std::max(slowestFlood, seconds);
    });
  }
  if (honest) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the flood is read and queued by now
    const std::string photo = HonestJpeg();
    const Clock::time_point sent = Clock::now();
    const int status = Upload(port, "127.0.0.3", "honest", photo);
    std::printf("honest upload (%zu B) from another address: %d after %.0f ms\n", photo.size(), status,
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    std::fflush(stdout);
  }
  for (std::thread& thread : flood) thread.join();
  std::printf("flood of %d uploads (%zu B, %d scans each) from one address, answered within %.1f s:", files,
              costly.size(), kCostlyScans, slowestFlood);
  for (const auto& [status, count] : statuses) std::printf(" %d x %d", count, status);
  std::printf("\n");
  return 0;
}
