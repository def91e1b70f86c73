// The libcurl adapter against the real score server on loopback, and against files.

#include "platform/net/curl_http_client.hpp"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/image/image_codec.hpp"
#include "platform/net/tests/score_server_process.hpp"
#include "platform/net/tests/tiny_http_server.hpp"

namespace orchard {
namespace {

using testing::PollUntilDone;
using testing::ScoreServerProcess;

std::vector<FormField> Record(const std::string& device, const std::string& name, int score) {
  return {{"idDevice", device}, {"name", name}, {"score", std::to_string(score)}, {"weapon", "3"}, {"indexAvatar", "0"}};
}

Image Gradient(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 90, 255});
  return image;
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CurlAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override { server.Launch(); }

  std::string Finish(std::unique_ptr<HttpRequest> request) {
    EXPECT_TRUE(PollUntilDone(client, *request)) << request->url();
    EXPECT_EQ(request->error(), "") << request->url();
    return request->text();
  }

  ScoreServerProcess server;
  CurlHttpClient client{nullptr};
};

TEST_F(CurlAgainstServer, PostedFormsComeBackThroughTheBoardWithTheirUtf8Text) {
  // A record posted with a Chinese name holding form-special characters reads back unchanged.
  const std::string name = "张三 & a=b+c%";
  EXPECT_EQ(Finish(client.PostForm(server.link("PostScore.php"), Record("net-one", name, 42))), "Done");
  const std::string board = Finish(client.PostForm(server.link("GetScore.php"), {{"limit", "1"}}));
  EXPECT_NE(board.find(";" + name + ";42;3;0;"), std::string::npos) << board;
  EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(CurlAgainstServer, AnUploadedPhotoIsServedBackAsAPicture) {
  // A multipart upload of a JPEG under the device's name, then a GET of the photo address.
  UploadFile photo{"fileUpload", "net-photo.jpg", "application/octet-stream", EncodeJpeg(Gradient(40, 30), 75)};
  auto upload = client.PostFile(server.link("UpAvatar.php"), photo);
  ASSERT_TRUE(PollUntilDone(client, *upload));
  EXPECT_EQ(upload->status(), 200) << upload->text();

  auto download = client.Get(server.link("avatars/net-photo.jpg"));
  ASSERT_TRUE(PollUntilDone(client, *download));
  ASSERT_NE(download->picture(), nullptr) << download->pictureProblem();
  EXPECT_EQ(download->picture()->width(), 40);
  EXPECT_EQ(download->picture()->height(), 30);
}

TEST_F(CurlAgainstServer, AnErrorStatusIsNoPictureButTextRequestsStillReadTheBody) {
  // A missing photo is a 404 and gives no picture; a refused post (bad device id) keeps its body.
  auto missing = client.Get(server.link("avatars/nobody-here.jpg"));
  ASSERT_TRUE(PollUntilDone(client, *missing));
  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->error(), "");
  EXPECT_EQ(missing->picture(), nullptr);
  EXPECT_NE(missing->pictureProblem().find("404"), std::string::npos);

  auto refused = client.PostForm(server.link("PostScore.php"), Record("bad device!", "x", 1));
  ASSERT_TRUE(PollUntilDone(client, *refused));
  EXPECT_GE(refused->status(), 400);
  EXPECT_EQ(refused->error(), "");
  EXPECT_FALSE(refused->text().empty());
  EXPECT_NE(refused->text(), "Done");
}

TEST_F(CurlAgainstServer, AKilledServerFailsRequestsAtOnce) {
  // After the server is killed, its port refuses connections: the request fails on its first polls.
  server.Kill();
  auto request = client.PostForm(server.link("PostScore.php"), Record("net-two", "a", 1));
  ASSERT_TRUE(PollUntilDone(client, *request, std::chrono::milliseconds(3000)));
  EXPECT_NE(request->error(), "");
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(request->status(), 0);
}

TEST_F(CurlAgainstServer, APausedServerKeepsRequestsRunningUntilTheClientGivesUp) {
  // A stopped server accepts (the kernel's backlog) and never answers; aborting releases the request.
  server.Pause();
  auto request = client.PostForm(server.link("PostScore.php"), Record("net-three", "a", 1));
  EXPECT_FALSE(PollUntilDone(client, *request, std::chrono::milliseconds(500)));
  EXPECT_EQ(client.RunningCount(), 1u);
  request->Abort();
  EXPECT_EQ(client.RunningCount(), 0u);
  EXPECT_FALSE(request->isDone());
  client.Poll();
  EXPECT_FALSE(request->isDone());
}

TEST_F(CurlAgainstServer, ARequestReleasedUnfinishedIsDroppedWithoutAnAnswer) {
  // Destroying the handle (its routine ended) stops the transfer; later polls touch nothing.
  server.Pause();
  client.PostForm(server.link("GetScore.php"), {{"limit", "1"}}).reset();
  EXPECT_EQ(client.RunningCount(), 0u);
  client.Poll();
}

TEST(CurlBeforeServer, RequestsMadeBeforeTheServerRunsWaitInTheBacklogAndSucceed) {
  // The socket is open, the server not yet started: the post waits, then is answered once it runs.
  ScoreServerProcess server;
  CurlHttpClient client(nullptr);
  auto request = client.PostForm(server.link("PostScore.php"), Record("net-early", "early", 5));
  EXPECT_FALSE(PollUntilDone(client, *request, std::chrono::milliseconds(200)));
  server.Launch();
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "Done");
}

TEST(CurlRedirects, ARedirectToAnotherOriginIsAFailedRequestAndNothingReachesIt) {
  // A score post, an upload and a picture request each answered by a 307 to another server (a port of its own)
  // fail with an empty reply; the other server sees none of them, so the device identifier stays where it was sent.
  testing::TinyHttpServer other([](const std::string&) { return testing::TinyHttpServer::Ok("taken"); });
  testing::TinyHttpServer origin(
      [&](const std::string&) { return testing::TinyHttpServer::Redirect(307, other.url("/PostScore.php")); });
  CurlHttpClient client(nullptr);
  const UploadFile photo{"file", "avatar.jpg", "image/jpeg", {0xff, 0xd8, 0xff, 0xd9}};
  std::unique_ptr<HttpRequest> requests[] = {client.PostForm(origin.url("/PostScore.php"), Record("dev-1", "A", 4)),
                                             client.PostFile(origin.url("/UpAvatar.php?idDevice=dev-1"), photo),
                                             client.Get(origin.url("/avatars/dev-1.jpg"))};
  for (const auto& request : requests) {
    ASSERT_TRUE(PollUntilDone(client, *request)) << request->url();
    EXPECT_NE(request->error(), "") << request->url();
    EXPECT_EQ(request->text(), "") << request->url();
    EXPECT_EQ(request->status(), 0) << request->url();
  }
  EXPECT_EQ(origin.requests().size(), 3u);
  EXPECT_TRUE(other.requests().empty());
}

TEST(CurlRedirects, ARedirectWithinTheOriginIsFollowed) {
  // A 307 keeps the form; a 303 continues as a GET, as browsers do.
  testing::TinyHttpServer server([](const std::string& line) {
    if (line.starts_with("POST /keep ")) return testing::TinyHttpServer::Redirect(307, "/landed");
    if (line.starts_with("POST /see-other ")) return testing::TinyHttpServer::Redirect(303, "/landed");
    return testing::TinyHttpServer::Ok(line.substr(0, line.find(' ')) + " landed");
  });
  CurlHttpClient client(nullptr);
  std::unique_ptr<HttpRequest> kept = client.PostForm(server.url("/keep"), Record("dev-2", "B", 5));
  ASSERT_TRUE(PollUntilDone(client, *kept));
  EXPECT_EQ(kept->error(), "");
  EXPECT_EQ(kept->text(), "POST landed");
  std::unique_ptr<HttpRequest> seen = client.PostForm(server.url("/see-other"), Record("dev-2", "B", 5));
  ASSERT_TRUE(PollUntilDone(client, *seen));
  EXPECT_EQ(seen->text(), "GET landed");
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_NE(requests[1].find("idDevice=dev-2"), std::string::npos) << "the 307 sent the form again, to its origin";
}

TEST(CurlFiles, FileAddressesGivePicturesAndMissingFilesAnError) {
  // The picker's file is read through file://; a missing file is a network-level error.
  const testing::ScratchDirectory dir("orchard_net");
  WriteFile(dir / "picked.png", EncodePng(Gradient(12, 7)));
  CurlHttpClient client(nullptr);
  auto picked = client.Get("file://" + (dir / "picked.png").string());
  ASSERT_TRUE(PollUntilDone(client, *picked));
  ASSERT_NE(picked->picture(), nullptr) << picked->pictureProblem();
  EXPECT_EQ(picked->picture()->width(), 12);

  auto missing = client.Get("file://" + (dir / "none.png").string());
  ASSERT_TRUE(PollUntilDone(client, *missing));
  EXPECT_NE(missing->error(), "");
  EXPECT_EQ(missing->picture(), nullptr);

  WriteFile(dir / "notes.png", {'h', 'e', 'l', 'l', 'o'});
  auto garbage = client.Get("file://" + (dir / "notes.png").string());
  ASSERT_TRUE(PollUntilDone(client, *garbage));
  EXPECT_EQ(garbage->error(), "");
  EXPECT_EQ(garbage->picture(), nullptr);
  EXPECT_FALSE(garbage->pictureProblem().empty());
}

TEST(CurlFiles, AReplyLargerThanTheLimitFailsAndPostsMayNotReadFiles) {
  // The body limit guards memory; a POST may not read local files.
  const testing::ScratchDirectory dir("orchard_net");
  WriteFile(dir / "big.bin", std::vector<std::uint8_t>(5000, 'x'));
  CurlHttpClient client(nullptr, CurlHttpClientOptions{.maxBodyBytes = 4096});
  auto big = client.Get("file://" + (dir / "big.bin").string());
  ASSERT_TRUE(PollUntilDone(client, *big));
  EXPECT_NE(big->error().find("larger than 4096"), std::string::npos) << big->error();
  EXPECT_EQ(big->text(), "");

  auto post = client.PostForm("file://" + (dir / "big.bin").string(), {{"a", "b"}});
  ASSERT_TRUE(PollUntilDone(client, *post));
  EXPECT_NE(post->error(), "");
}

// A free loopback port (taken and given back; the test's server binds it next).
int FreeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

TEST(CurlHttps, APeerWithACertificateTheSystemDoesNotTrustIsRefused) {
  // openssl's test server on loopback with a self-signed certificate: the handshake fails, no body is read.
  const testing::ScratchDirectory dir("orchard_net");
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                         " -out " + cert + " >/dev/null 2>&1").c_str()),
            0);
  const std::string accept = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  std::vector<std::string> arguments{"openssl", "s_server", "-accept", accept, "-cert", cert, "-key", key, "-www", "-quiet"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t server = 0;
  ASSERT_EQ(posix_spawnp(&server, "openssl", nullptr, nullptr, argv.data(), environ), 0);

  CurlHttpClient client(nullptr);
  std::unique_ptr<HttpRequest> request;
  // The server needs a moment to listen: a refused connection is tried again, a bounded number of times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    request = client.Get("https://" + accept + "/");
    ASSERT_TRUE(PollUntilDone(client, *request));
    if (request->error().find("onnect") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(request->picture(), nullptr);
}

}  // namespace
}  // namespace orchard
