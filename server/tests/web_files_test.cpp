// --web-root over real HTTP: the built browser game's files with their types, cache rules and precompressed
// variants; nothing outside the folder, whatever the path; the game's protocol paths as they were.

#include <gtest/gtest.h>

#include <fstream>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

// Creates the missing parent folders first, so "icons/icon-192.png" needs no setup of its own. The
// temporary stream is flushed and closed at the end of its statement, so the bytes are in the file
// before the server is started.
void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Builds a small web folder with a file outside it, then starts the server on that folder. The
// fake contents all differ, so the body of a reply tells which file it came from.
class WebFilesTest : public ServerTest {
 protected:
  // The base SetUp must not start the server, because the web root has to be filled and put into
  // the settings first.
  WebFilesTest() { startInSetUp_ = false; }

  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp ends just that function, so this one has to return too, or it would
    // start a server for a store that cannot run here.
    if (IsSkipped()) return;
    root_ = files_.Path() / "web";
    Write(root_ / "index.html", "<!doctype html>page");
    Write(root_ / "orchard-rush.wasm", "plain wasm");
    // Not real Brotli or gzip data: the server passes the stored bytes on as they are, and the
    // tests compare them as text.
    Write(root_ / "orchard-rush.wasm.br", "brotli wasm");
    Write(root_ / "orchard-rush.wasm.gz", "gzip wasm");
    Write(root_ / "orchard-rush.3f2a9c1d.data", "hashed data");
    Write(root_ / "icons" / "icon-192.png", "png bytes");
    Write(root_ / ".hidden.html", "hidden");
    // Beside the web root, not in it, so "/../secret.html" names a file that exists and its 404
    // means a refusal, not a missing file.
    Write(files_.Path() / "secret.html", "secret");
    // The name "link.html" is plain and has a known type, so the check of the resolved path is
    // what has to stop it.
    std::filesystem::create_symlink(files_.Path() / "secret.html", root_ / "link.html");
    ServerSettings settings = DefaultSettings();
    settings.service.webRoot = root_;
    StartServer(settings);
  }

  TemporaryDirectory files_;
  std::filesystem::path root_;
};

TEST_P(WebFilesTest, FilesComeWithTheirTypeAndCacheRule) {
  struct Case {
    std::string path, body, type, cache;
  };
  const std::vector<Case> cases = {
      {"/", "<!doctype html>page", "text/html; charset=utf-8", "no-cache"},
      {"/index.html?v=2", "<!doctype html>page", "text/html; charset=utf-8", "no-cache"},
      {"/orchard-rush.wasm", "plain wasm", "application/wasm", "no-cache"},
      {"/orchard-rush.3f2a9c1d.data", "hashed data", "application/octet-stream", "public, max-age=31536000, immutable"},
      {"/icons/icon-192.png", "png bytes", "image/png", "no-cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpReply reply = GetOnce(port_, c.path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.Header("content-type"), c.type);
    EXPECT_EQ(reply.Header("cache-control"), c.cache);
    EXPECT_EQ(reply.Header("content-encoding"), "");
  }
}

// "br;q=0, gzip" must skip Brotli although it is listed and its file exists. The plain replies
// carry Vary as well, so a cache does not hand one client's variant to another.
TEST_P(WebFilesTest, APrecompressedVariantIsSentOnlyWhenTheClientTakesIt) {
  struct Case {
    std::string acceptEncoding, body, encoding;
  };
  const std::vector<Case> cases = {
      {"gzip, deflate, br", "brotli wasm", "br"},
      {"gzip", "gzip wasm", "gzip"},
      {"br;q=0, gzip", "gzip wasm", "gzip"},
      {"identity", "plain wasm", ""},
      {"", "plain wasm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acceptEncoding);
    // An empty value leaves the header out altogether instead of sending it blank.
    const std::string header = c.acceptEncoding.empty() ? "" : "Accept-Encoding: " + c.acceptEncoding + "\r\n";
    const HttpReply reply = GetOnce(port_, "/orchard-rush.wasm", header);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.Header("content-encoding"), c.encoding);
    EXPECT_EQ(reply.Header("content-type"), "application/wasm");
    EXPECT_EQ(reply.Header("vary"), "Accept-Encoding");
  }
}

// A HEAD has the headers of its GET and no body: the GET after it on the same connection reads as it should.
TEST_P(WebFilesTest, AHeadGetsTheHeadersOfItsGetWithoutTheBody) {
  HttpConnection connection(port_);
  const std::optional<HttpReply> head = connection.Head("/orchard-rush.wasm", "Accept-Encoding: br\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->Header("content-type"), "application/wasm");
  EXPECT_EQ(head->Header("content-encoding"), "br");
  // The length is that of the variant the GET would send: 11 bytes for "brotli wasm", not the 10
  // of "plain wasm".
  EXPECT_EQ(head->Header("content-length"), std::to_string(std::string("brotli wasm").size()));
  EXPECT_EQ(head->Header("cache-control"), "no-cache");
  const std::optional<HttpReply> get = connection.Get("/index.html");
  ASSERT_TRUE(get) << "the connection did not go on after the HEAD";
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(get->body, "<!doctype html>page");

  HttpConnection missing(port_);
  const std::optional<HttpReply> refused = missing.Head("/../secret.html");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 404);
  EXPECT_EQ(HttpConnection(port_).Head(Path("GetScore.php"))->status, 405) << "the game's paths take no HEAD";
}

// The paths fail for different reasons: dot segments, hidden names and doubled or trailing slashes
// break the segment rule; '%' and '\' are not allowed characters, so "%2e%2e" is refused without
// being decoded; "/icons", "/index.exe" and the ".br" file have no known type; "/missing.js"
// passes the name checks but has no file.
TEST_P(WebFilesTest, NothingOutsideTheFolderOrNotPlainlyNamedIsServed) {
  for (const std::string path : {"/../secret.html", "/icons/../../secret.html", "/%2e%2e/secret.html",
                                 "/icons/../index.html", "//index.html", "/./index.html", "/.hidden.html",
                                 "/link.html", "/icons/", "/icons", "/missing.js", "/index.html/", "/index.exe",
                                 "/orchard-rush.wasm.br", "/index.html%00.png", "/..", "/index.html\\"}) {
    SCOPED_TRACE(path);
    const HttpReply reply = GetOnce(port_, path);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "");
  }
}

// The web root must not shadow the protocol: a GET of the score-posting path is still 405, not a
// file lookup that ends in 404, and a POST to a page that exists is 405 as well.
TEST_P(WebFilesTest, TheGamesPathsAreAnsweredAsWithoutAWebRoot) {
  EXPECT_EQ(PostScore("device-web-1", "Ann", 7), "Done");
  EXPECT_NE(MyScore("device-web-1"), "null");
  EXPECT_EQ(GetOnce(port_, Path("PostScore.php")).status, 405);
  EXPECT_EQ(GetOnce(port_, Path("avatars/nobody.jpg")).status, 404);
  EXPECT_EQ(GetOnce(port_, "/healthz").body, "ok\n");
  EXPECT_EQ(PostOnce(port_, "/index.html", "x=1").status, 405);
}

// SetUp has already started a server with the folder, so it is stopped and started again with the
// default settings. The files are still on disk, so the 404s come from the setting alone.
TEST_P(WebFilesTest, WithoutAWebRootThePageIsNotThere) {
  StopServer();
  StartServer(DefaultSettings());
  EXPECT_EQ(GetOnce(port_, "/").status, 404);
  EXPECT_EQ(GetOnce(port_, "/index.html").status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, WebFilesTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
