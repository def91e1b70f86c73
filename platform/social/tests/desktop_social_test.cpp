// The desktop social adapter: answers arrive at the next Pump, never inside the call; the login is kept
// across runs; the profile is the player's own; shares end on the clipboard with a notice; errors read
// like the SDK's.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/social/desktop_social.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

// Fixture whose hooks record into its own vectors, so a test can read what the adapter copied,
// shared or announced without a real clipboard or share sheet. The lambdas capture `this`, so an
// adapter must not outlive the fixture; the tests keep them in locals, which go first.
class DesktopSocialTest : public ::testing::Test {
 protected:
  // Each call uses the same login file, so a second Make() within one test stands for the next run
  // of the program.
  std::unique_ptr<DesktopSocial> Make(bool withShareSheet = false) {
    DesktopSocialOptions options;
    // Returning true reports the text as taken by the sheet. Without `withShareSheet` the option
    // keeps its default, and the texts are expected on the clipboard.
    if (withShareSheet) options.shareSheet = [this](const std::string& text) { shared_.push_back(text); return true; };
    options.loginFile = dir_ / "social-login";
    // A callback instead of a value, so that a name set after Make() can show up in a later query.
    options.playerName = [this] { return savedName_; };
    options.systemUserName = "tester";
    options.avatarPicture = [this] { return picture_; };
    options.copyToClipboard = [this](const std::string& text) { copied_.push_back(text); };
    options.showNotice = [this](const std::string& text) { notices_.push_back(text); };
    options.recordAppEvent = [this](const std::string& name) { events_.push_back(name); };
    options.log = [](const std::string&) {};
    return std::make_unique<DesktopSocial>(std::move(options));
  }
  // Asks, checks that no answer came inside the call, pumps once and returns the answer.
  static SocialResult Ask(DesktopSocial& social, const std::string& query) {
    std::optional<SocialResult> answer;
    // The callback fills a local by reference, so the answer has to come in the Pump below, before
    // this function returns.
    social.GraphGet(query, [&](const SocialResult& result) { answer = result; });
    EXPECT_FALSE(answer) << "answered inside the call";
    social.Pump();
    EXPECT_TRUE(answer) << "no answer at the next Pump";
    // EXPECT_TRUE does not stop the function, so a missing answer becomes a result with an error
    // text rather than a read of an empty optional.
    return answer.value_or(SocialResult{"no answer", {}, {}});
  }

  std::vector<std::string> shared_;
  // Must stay above dir_, which takes its path: members are initialised in the order they are
  // declared.
  const testing::ScratchDirectory scratch_{"orchard-desktop-social"};
  const std::filesystem::path dir_ = scratch_.path();
  std::string savedName_;
  std::shared_ptr<const Image> picture_ = std::make_shared<Image>(128, 128);
  std::vector<std::string> copied_, notices_, events_;
};

TEST_F(DesktopSocialTest, TheProfilePathRunsForRealAndTheLoginOutlivesTheRun) {
  // A first run: logged out, the profile is refused; login; a second run starts logged in as the same user.
  auto first = Make();
  bool initialised = false;
  first->Init([&] { initialised = true; });
  EXPECT_FALSE(first->IsInitialized());
  first->Pump();
  EXPECT_TRUE(initialised && first->IsInitialized());
  EXPECT_FALSE(first->IsLoggedIn());
  EXPECT_NE(Ask(*first, "/me?fields=first_name").error.find("active access token"), std::string::npos);

  std::optional<SocialResult> login;
  first->LogInWithReadPermissions({"user_friends", "public_profile", "email"}, [&](const SocialResult& r) { login = r; });
  first->Pump();
  // ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->error.empty());
  const std::string id = first->AccessTokenUserId();
  // rfind from position 0 can only match at the very start, so this tests for the prefix.
  EXPECT_EQ(id.rfind("local-", 0), 0u) << id;

  EXPECT_EQ(Ask(*first, "/me?fields=first_name").dictionary.at("first_name"), "tester") << "no saved name yet";
  savedName_ = "Mira";
  EXPECT_EQ(Ask(*first, "/me?fields=first_name").dictionary.at("first_name"), "Mira");
  EXPECT_EQ(Ask(*first, "/me/picture?type=square&height=128&width=128").texture, picture_);
  EXPECT_NE(Ask(*first, "/me/friends").error.find("Unknown path components"), std::string::npos);

  // `first` is still alive here, so the login must have reached the file when it was made, not
  // when the adapter is destroyed.
  auto second = Make();
  EXPECT_TRUE(second->IsLoggedIn());
  EXPECT_EQ(second->AccessTokenUserId(), id);
}

TEST_F(DesktopSocialTest, AKeptLoginThatIsNotOursReadsAsLoggedOut) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // Make() reads it.
  std::ofstream(dir_ / "social-login") << "../../etc/passwd\n";
  EXPECT_FALSE(Make()->IsLoggedIn());
}

TEST_F(DesktopSocialTest, SharesAndInvitationsGoToTheClipboardWithACopiedNotice) {
  auto social = Make();
  bool answered = false;
  social->ShareLink({"https://example.test/store", "Orchard Rush", "Cut fruit.", "https://example.test/icon.png"},
                    [&](const SocialResult& result) { answered = result.error.empty(); });
  // Empty fields must leave no stray separators: of the seven, only the three filled ones appear,
  // as "Name - CAP - DES".
  social->FeedShare({"", "", "Name", "CAP", "DES", "", ""});
  social->AppRequest({"This game is awesome, join me. now.", "Invite your friends to join you", ""});
  social->Pump();
  EXPECT_TRUE(answered);
  EXPECT_EQ(copied_, (std::vector<std::string>{"Orchard Rush - Cut fruit.\nhttps://example.test/store",
                                              "Name - CAP - DES",
                                              "Invite your friends to join you: This game is awesome, join me. now."}));
  EXPECT_EQ(social->clipboard(), copied_.back());
  // ASSERT, since the next line indexes the vector.
  ASSERT_EQ(notices_.size(), 3u);
  EXPECT_EQ(notices_[0], "copied the link to the clipboard");

  social->LogAppEvent("game_start");
  EXPECT_EQ(events_, (std::vector<std::string>{"game_start"}));
}

TEST_F(DesktopSocialTest, WhereAShareSheetTakesTheTextTheNoticeSaysSharedAndNothingIsCopied) {
  auto social = Make(true);
  social->ShareLink({"https://example.test/store", "Orchard Rush", "Cut fruit.", ""}, nullptr);
  social->FeedShare({"", "", "Name", "CAP", "DES", "", ""});
  social->AppRequest({"Join me.", "Invite", ""});
  // No Pump has run: the sheet is expected to get its texts inside the calls, and only answers
  // wait for a Pump.
  EXPECT_EQ(shared_, (std::vector<std::string>{"Orchard Rush - Cut fruit.\nhttps://example.test/store",
                                              "Name - CAP - DES", "Invite: Join me."}));
  EXPECT_TRUE(copied_.empty());
  EXPECT_EQ(notices_, (std::vector<std::string>{"shared the link", "shared the post", "shared the invitation"}));
}

}  // namespace
}  // namespace orchard
