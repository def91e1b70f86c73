// A real server on a loopback port, built with the store of the test's parameter, and helpers that speak
// the game's requests to it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "server/score_server.hpp"
#include "server/tests/http_test_client.hpp"
#include "server/tests/store_cases.hpp"

namespace orchard::server::testing {

// A fresh temporary directory, removed with the object.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// application/x-www-form-urlencoded, every byte outside [A-Za-z0-9] percent-encoded.
std::string Form(std::initializer_list<std::pair<std::string, std::string>> fields);
std::string ScoreForm(const std::string& device, const std::string& name, int score, int weapon = 0, int avatar = 1);
// A multipart/form-data body with one file part, and its Content-Type.
std::pair<std::string, std::string> UploadBody(const std::string& fieldName, const std::string& fileName,
                                               const std::string& content);
// A small JPEG picture of a colour gradient.
std::string TestJpeg(int width = 16, int height = 8);
// A grey 2048x1952 progressive JPEG of `scans` scans, under every size limit: each scan costs its decoder
// a pass over the whole picture, so a few thousand take seconds.
std::string CostlyJpeg(int scans);

class ServerTest : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Tests change these before StartServer (SetUp starts with the defaults unless `startInSetUp_` is false).
  ServerSettings DefaultSettings() const;
  void StartServer(ServerSettings settings);
  void StopServer();

  static std::string Path(const std::string& name) { return "/Brackenfold/Pulpwing/" + name; }
  HttpReply PostTo(const std::string& name, const std::string& body) { return PostOnce(port_, Path(name), body); }
  std::string PostScore(const std::string& device, const std::string& name, int score, int weapon = 0,
                        int avatar = 1) {
    return PostTo("PostScore.php", ScoreForm(device, name, score, weapon, avatar)).body;
  }
  std::string MyScore(const std::string& device) { return PostTo("GetMyScore.php", Form({{"idDevice", device}})).body; }
  std::string Band(const std::string& body) { return PostTo("GetScore.php", body).body; }

  bool startInSetUp_ = true;
  TemporaryDirectory dataDir_;
  AccessLog log_{nullptr};
  std::unique_ptr<ScoreServer> server_;
  std::uint16_t port_ = 0;
};

}  // namespace orchard::server::testing
