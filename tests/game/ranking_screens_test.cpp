// The leaderboard, the rank bar, the top-1 widget and the avatar choice in headless runs of the level
// scene, against the real orchard-score-server on loopback (SQLite), seeded over its own protocol.
//
// With ORCHARD_SCENARIO_SHOTS=DIR set, the tests also write screenshots of what they check into DIR.

#include <fstream>

#include <gtest/gtest.h>

#include "game/progress/button_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/ranking/avatar_choose.hpp"
#include "game/ranking/get_infor_top1.hpp"
#include "game/ranking/lead_board.hpp"
#include "game/ranking/mine_rank_controller.hpp"
#include "game/ranking/ranking_view.hpp"
#include "game/ranking/record_grammar.hpp"
#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/net/tests/score_server_process.hpp"
#include "tests/game/fixed_reply_server.hpp"
#include "tests/game/level_fixture.hpp"
#include "platform/picker/desktop/desktop_gallery_picker.hpp"
#include "platform/picker/picked_image.hpp"
#include "platform/picker/desktop/panel_file_chooser.hpp"
#include "platform/picker/desktop/picker_browser_panel.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

using testing::PollUntilDone;
using testing::ScoreServerProcess;

constexpr const char* kOwnDevice = "rankui-own";

struct SeededPlayer {
  std::string device;
  std::string name;
  int level;
  int weapon;
  int avatar;  // 0: the photo under `device`
};

// A picture in one colour, as a photo a player might upload.
std::shared_ptr<Image> Plain(int width, int height, Rgba colour) {
  auto picture = std::make_shared<Image>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->setPixel(x, y, colour);
  return picture;
}

class RankingScreens : public LevelScene {
 protected:
  // A run against the server at `baseUrl`, its store first given `progress` as an earlier run left it.
  void Start(const std::string& baseUrl, const std::function<void(SettingsStore&)>& progress = {}) {
    Options().deviceId = kOwnDevice;
    SetScoreServer(ScoreServerChoice::Kind::Url, baseUrl);
    if (progress) PrepareStore(progress);
    LevelScene::Start();
  }
  void StartWith(ScoreServerProcess& server, const std::function<void(SettingsStore&)>& progress = {}) {
    Start(server.baseUrl(), progress);
  }

  // Seeds the board over the server's own protocol, before or while the game runs.
  static void Seed(ScoreServerProcess& server, const std::vector<SeededPlayer>& players) {
    CurlHttpClient client(nullptr);
    for (const SeededPlayer& p : players) {
      auto post = client.PostForm(server.link("PostScore.php"),
                                  {{"idDevice", p.device}, {"name", p.name}, {"score", std::to_string(p.level)},
                                   {"weapon", std::to_string(p.weapon)}, {"indexAvatar", std::to_string(p.avatar)}});
      ASSERT_TRUE(PollUntilDone(client, *post));
      ASSERT_EQ(post->text(), "Done") << p.device;
    }
  }
  static void SeedPhoto(ScoreServerProcess& server, const std::string& device, const Image& photo) {
    CurlHttpClient client(nullptr);
    auto upload = client.PostFile(server.link("UpAvatar.php"),
                                  {"fileUpload", device + ".jpg", "application/octet-stream", EncodeJpeg(photo, 90)});
    ASSERT_TRUE(PollUntilDone(client, *upload));
  }
  static BoardReply Board(ScoreServerProcess& server) {
    CurlHttpClient client(nullptr);
    auto board = client.PostForm(server.link("GetScore.php"), {{"limit", "50"}});
    EXPECT_TRUE(PollUntilDone(client, *board));
    return ParseBoardReply(board->text());
  }

  void RunFrames(int frames) {
    RunUntilAnswered([] { return false; }, frames);
  }
  void Shot(const std::string& name) {
    if (Shooting()) Frames(20);  // panels finish their opening animation
    LevelScene::Shot(name);
  }

  template <class T>
  T& Only() {
    T* found = runtime().scene().FindObjectOfType<T>();
    EXPECT_NE(found, nullptr);
    return *found;
  }
  AssetRef<Sprite> Avatar(int n) { return gm().listAvatarChoose.at(static_cast<std::size_t>(n - 1)); }

  // The leaderboard opened by a tap on the rank bar (its RankClick shows the panel and calls CallStart).
  LeadBoard& OpenBoard() {
    GameObject& bar = Find("CamShake/Main Camera/Canvas/RankBar");
    EXPECT_TRUE(runtime().CallMethod(*bar.GetComponent<ButtonManager>(), "RankClick"));
    GameObject& panel = Find("CamShake/Main Camera/Canvas/LeadBoard");
    EXPECT_TRUE(panel.activeInHierarchy());
    return *panel.GetComponent<LeadBoard>();
  }
  static bool Shown(const ObjectRef& object) { return object.get() && object->activeInHierarchy(); }
  // The rows of a band list now shown, in order (child 1 and its copies).
  static std::vector<GameObject*> Rows(const ObjectRef& list) {
    std::vector<GameObject*> rows;
    const auto& children = list->transform().children();
    for (std::size_t i = 1; i < children.size(); ++i)
      if (children[i]->gameObject().activeSelf() && !children[i]->gameObject().markedForDestroy())
        rows.push_back(&children[i]->gameObject());
    return rows;
  }
  static std::string TextOf(GameObject& row, const std::string& path) {
    return row.transform().Find(path)->gameObject().GetComponent<Text>()->text;
  }
  static const Sprite* SpriteOf(GameObject& row, const std::string& path) {
    return row.transform().Find(path)->gameObject().GetComponent<UiImage>()->sprite.get();
  }
};

TEST_F(RankingScreens, TheRankBarAndTheTopPlayerFollowTheBoardAtStartAndAfterAClearedLevel) {
  // The game starts on level 37 behind two seeded players, then clears its way to level 2000.
  ScoreServerProcess server;
  server.Launch();
  Seed(server, {{"top-player", "王小明", 1500, 3, 5}, {"second", "Lena", 120, 1, 2}});
  StartWith(server, [](SettingsStore& store) {
    store.SetInt("first", 1);
    store.SetInt("LevCount", 37);
    store.SetInt("IndexAvatar", 2);
    store.SetString("yourName", "Ана");
  });
  MineRankController& bar = Only<MineRankController>();
  GetInforTop1& top = Only<GetInforTop1>();
  Frame();
  EXPECT_EQ(bar.myRank->text, "???");
  EXPECT_EQ(top.nameTop->text, "Ана");  // the own values until the top record arrives
  ASSERT_TRUE(RunUntilAnswered([&] { return bar.myRank->text != "???" && top.nameTop->text != "Ана"; }));
  EXPECT_EQ(bar.myRank->text, "3");
  EXPECT_EQ(bar.myAvatar->sprite.get(), Avatar(2).get());
  EXPECT_EQ(top.nameTop->text, "王小明");
  EXPECT_EQ(top.avatarTop->sprite.get(), Avatar(5).get());
  EXPECT_EQ(top.bagdeTop->sprite.get(), Modules::GetBadgeForLevel(1500).get());
  Shot("level_screen_rank_and_top_player");

  // A cleared level: the next-level handler reloads the rank only.
  store().SetInt("LevCount", 2000);
  store().SetInt("IndexAvatar", 7);
  bar.CallReload(false);
  EXPECT_EQ(bar.myRank->text, "???");
  ASSERT_TRUE(RunUntilAnswered([&] { return bar.myRank->text != "???"; }));
  EXPECT_EQ(bar.myRank->text, "1");
  EXPECT_EQ(bar.myAvatar->sprite.get(), Avatar(2).get());
  RunFrames(30);
  EXPECT_EQ(top.nameTop->text, "王小明");  // the widget loads once, at its start
}

TEST_F(RankingScreens, TheLeaderboardFillsFourBandsAndTheOwnRowFromTheServer) {
  // Players on 99, 100, 500, 1000 and 1500 (and a few more, some with photos) fill the four bands; the
  // own row comes from "GetMyScore.php".
  ScoreServerProcess server;
  server.Launch();
  const std::vector<SeededPlayer> players = {
      {"p1500", "龙骑士", 1500, 7, 0},  {"p1000", "Marie Curie", 1000, 2, 4}, {"p500", "小红", 500, 5, 6},
      {"p480", "Jonas", 480, 3, 0},    {"p100", "张伟", 100, 1, 8},           {"p99", "Émile", 99, 6, 9},
      {"p40", "花子", 40, 4, 0},       {"p12", "Olu", 12, 0, 10}};
  Seed(server, players);
  SeedPhoto(server, "p1500", *Plain(160, 160, {230, 60, 40, 255}));
  SeedPhoto(server, "p480", *Plain(160, 160, {40, 120, 230, 255}));
  // "p40" posted avatar 0 and never uploaded: its photo answers 404.
  StartWith(server, [](SettingsStore& store) {
    store.SetInt("first", 1);
    store.SetInt("LevCount", 250);
    store.SetInt("IndexAvatar", 3);
    store.SetString("yourName", "Kim");
  });
  RunFrames(2);
  LeadBoard& board = OpenBoard();
  EXPECT_TRUE(Shown(board.loadingCicle));
  EXPECT_FALSE(Shown(board.listScoreParent));
  EXPECT_EQ(board.myIndex->text, "?");
  EXPECT_EQ(board.myName->text, "Kim");
  ASSERT_TRUE(RunUntilAnswered([&] {
    return !Shown(board.loadingCicle) && board.myIndex->text != "?" && Rows(board.listScoreA).size() == 2 &&
           Rows(board.listScoreC).size() >= 3;
  }));
  EXPECT_TRUE(Shown(board.listScoreParent));

  // Band A: level 1000 and up, best first, places from 1.
  const std::vector<GameObject*> a = Rows(board.listScoreA);
  EXPECT_EQ(TextOf(*a[0], "Name"), "龙骑士");
  EXPECT_EQ(TextOf(*a[0], "Score"), "1500");
  EXPECT_EQ(TextOf(*a[0], "Avatar/BGIndex/Text"), "1");
  EXPECT_TRUE(a[0]->transform().Find("Avatar/MarkFirst")->gameObject().activeSelf());
  EXPECT_EQ(SpriteOf(*a[0], "Avatar"), gm().bgTop1.get());
  EXPECT_EQ(SpriteOf(*a[0], "Weapon"), board.GetWeaponFollowName("7").get());
  EXPECT_NE(board.GetWeaponFollowName("7").get(), nullptr);
  EXPECT_EQ(board.GetWeaponFollowName("07").get(), nullptr);  // names are matched exactly
  EXPECT_EQ(SpriteOf(*a[0], "Badge"), Modules::GetBadgeForLevel(1500).get());
  EXPECT_EQ(TextOf(*a[1], "Name"), "Marie Curie");
  EXPECT_EQ(TextOf(*a[1], "Avatar/BGIndex/Text"), "2");
  EXPECT_EQ(SpriteOf(*a[1], "Avatar/Frame/Photo"), Avatar(4).get());
  // Band D: below 100, numbered from 1 again.
  const std::vector<GameObject*> d = Rows(board.listScoreD);
  ASSERT_GE(d.size(), 3u);
  std::vector<std::string> dNames;
  for (GameObject* row : d) dNames.push_back(TextOf(*row, "Name"));
  EXPECT_EQ(dNames.back(), "Olu");
  EXPECT_NE(std::find(dNames.begin(), dNames.end(), "Émile"), dNames.end());
  EXPECT_EQ(TextOf(*d[0], "Avatar/BGIndex/Text"), "1");
  // Band C holds 480 and 250 (the own record) and 100 or 500 as the server bounds them.
  std::vector<std::string> cNames;
  for (GameObject* row : Rows(board.listScoreC)) cNames.push_back(TextOf(*row, "Name"));
  EXPECT_NE(std::find(cNames.begin(), cNames.end(), "Jonas"), cNames.end());
  EXPECT_NE(std::find(cNames.begin(), cNames.end(), "Kim"), cNames.end());

  // The own row: rank and values as the server has them.
  EXPECT_EQ(board.myIndex->text, "5");  // 1500, 1000, 500, 480, then 250
  EXPECT_EQ(board.myScore->text, "250");
  EXPECT_EQ(board.containMyAvatar->GetComponent<UiImage>()->sprite.get(), gm().bgOther.get());
  EXPECT_EQ(board.myAvatar->sprite.get(), Avatar(3).get());
  EXPECT_EQ(Only<MineRankController>().myRank->text, "5");

  // Photos: the top player's and Jonas's arrive; 花子's answers 404 and keeps the neutral picture,
  // never the picture of the row it was copied from.
  ASSERT_TRUE(RunUntilAnswered([&] {
    return SpriteOf(*a[0], "Avatar/Frame/Photo") != board.neutralAvatar.get() &&
           Only<GetInforTop1>().avatarTop->sprite.get() == SpriteOf(*a[0], "Avatar/Frame/Photo");
  }));
  EXPECT_EQ(SpriteOf(*a[0], "Avatar/Frame/Photo")->rect().width, 128);
  EXPECT_EQ(Only<GetInforTop1>().nameTop->text, "龙骑士");
  RunFrames(60);
  for (GameObject* row : d)
    if (TextOf(*row, "Name") == "花子") {
      EXPECT_EQ(SpriteOf(*row, "Avatar/Frame/Photo"), board.neutralAvatar.get());
    }
  Shot("leaderboard_four_bands");

  // The close button hides the panel; its routines end with it.
  GameObject& close = Find("CamShake/Main Camera/Canvas/LeadBoard/Close");
  EXPECT_TRUE(runtime().CallMethod(*close.GetComponent<ButtonManager>(), "CloseMe"));
  EXPECT_FALSE(board.gameObject().activeInHierarchy());
  RunFrames(2);
  EXPECT_EQ(net().RunningCount(), 0u);
}

TEST_F(RankingScreens, SavingANewNameAndABuiltInAvatarPostsThemAndTheBoardShowsThem) {
  // The player opens the editor, types a name with separators, picks built-in avatar 4 and saves.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server, [](SettingsStore& store) {
    store.SetInt("first", 1);
    store.SetInt("LevCount", 8);
    store.SetString("yourName", "Old");
  });
  RunFrames(2);
  LeadBoard& board = OpenBoard();
  ASSERT_TRUE(RunUntilAnswered([&] { return board.myIndex->text == "1"; }));
  board.ButtonEditClick();
  EXPECT_TRUE(board.editing);
  EXPECT_TRUE(Shown(board.selectAvatar));
  EXPECT_TRUE(Shown(board.butSave));
  EXPECT_EQ(board.myInput->text(), "Old");
  board.ButtonEditClick();  // a second press changes nothing
  board.myInput->SetText("李;雷\n");
  GameObject& cells = *gm().containAvatar;
  GameObject& fourth = cells.transform().GetChild(4)->gameObject();
  fourth.GetComponent<AvatarChoose>()->ButAvatarClick();
  fourth.GetComponent<AvatarChoose>()->ButAvatarClick();  // twice: still one mark, on this cell
  int marks = 0;
  for (Transform* cell : cells.transform().children()) marks += cell->GetChild(0)->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(marks, 1);
  EXPECT_TRUE(fourth.transform().GetChild(0)->gameObject().activeSelf());
  Shot("name_editor_with_avatar_panel");
  board.ButtonSaveClick();
  EXPECT_FALSE(board.editing);
  EXPECT_EQ(store().GetString("yourName", ""), "李雷");
  EXPECT_EQ(store().GetInt("IndexAvatar", 0), 4);
  EXPECT_EQ(store().GetInt("UseMyImage", 1), 0);
  ASSERT_TRUE(RunUntilAnswered([&] { return board.myIndex->text == "1" && !Shown(board.loadingCicle); }));
  const BoardReply reply = Board(server);
  ASSERT_EQ(reply.records.size(), 1u);
  EXPECT_EQ(reply.records[0].Text(1), "李雷");
  EXPECT_EQ(reply.records[0].Number(4), 4);
  EXPECT_EQ(board.myName->text, "李雷");
  EXPECT_EQ(board.myAvatar->sprite.get(), Avatar(4).get());
  EXPECT_EQ(Only<MineRankController>().myAvatar->sprite.get(), Avatar(4).get());

  // A name made only of separators keeps the shown name; cancel writes nothing.
  board.ButtonEditClick();
  board.myInput->SetText(";\n;");
  board.ButtonSaveClick();
  EXPECT_EQ(store().GetString("yourName", ""), "李雷");
  board.ButtonEditClick();
  board.myInput->SetText("Nobody");
  board.ButtonExitClick();
  board.ButtonExitClick();  // not editing: nothing
  EXPECT_EQ(store().GetString("yourName", ""), "李雷");
  EXPECT_TRUE(board.myName->gameObject().activeSelf());
}

TEST_F(RankingScreens, AnOwnPhotoDroppedAsAFileIsUploadedServedBackAndShown) {
  // The player picks the upload cell, drops a 300 × 200 picture onto the window and saves: the photo
  // is cropped and scaled to 128 × 128, uploaded, fetched back from the server and shown on the own row
  // and the rank bar.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server, [](SettingsStore& store) {
    store.SetInt("first", 1);
    store.SetInt("LevCount", 20);
  });
  const std::filesystem::path dropped = DataDir() / "holiday.png";
  {
    const std::vector<std::uint8_t> png = EncodePng(*Plain(300, 200, {30, 200, 90, 255}));
    std::ofstream(dropped, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  RunFrames(2);
  LeadBoard& board = OpenBoard();
  board.ButtonEditClick();
  GameObject& upload = gm().containAvatar->transform().GetChild(0)->gameObject();
  upload.GetComponent<AvatarChoose>()->ButAvatarClick();
  auto* picker = dynamic_cast<DesktopGalleryPicker*>(runtime().services().get<GalleryPicker>());
  ASSERT_NE(picker, nullptr);
  // The tap opened the file browser; the player closes it and drops the file onto the window instead.
  auto* chooser = dynamic_cast<PanelFileChooser*>(&picker->chooser());
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(chooser->panel());
  runtime().CallMethod(*chooser->panel()->GetComponent<PickerBrowserPanel>(), "Cancel");
  RunFrames(2);
  EXPECT_TRUE(upload.transform().GetChild(0)->gameObject().activeSelf());  // the mark stays on a cancel
  EXPECT_EQ(Modules::useMyAvatar, 0);
  picker->Choose(dropped);
  ASSERT_TRUE(RunUntilAnswered([] { return Modules::imageAvatar != nullptr; }, 120));
  EXPECT_EQ(Modules::imageAvatar->width(), 128);
  EXPECT_EQ(Modules::imageAvatar->height(), 128);
  EXPECT_EQ(Modules::useMyAvatar, 1);
  EXPECT_EQ(upload.GetComponent<UiImage>()->sprite->rect().width, 128);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / kPickedAvatarFileName)) << "the photo lives in memory only";
  EXPECT_TRUE(std::filesystem::exists(dropped));
  // Every cell was subscribed as a copy of the upload cell; only the upload cell loaded the photo.
  RunFrames(10);
  const std::shared_ptr<const Image> loaded = Modules::imageAvatar;
  int loads = 0;
  for (Transform* cell : gm().containAvatar->transform().children())
    loads += cell->gameObject().GetComponent<UiImage>()->sprite.get() == upload.GetComponent<UiImage>()->sprite.get();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Modules::imageAvatar, loaded);

  board.ButtonSaveClick();
  EXPECT_EQ(store().GetInt("UseMyImage", 0), 1);
  const std::string photoUrl = Modules::linkGetAvatar + kOwnDevice + ".jpg";
  ASSERT_TRUE(RunUntilAnswered([&] { return board.myAvatar->sprite && board.myAvatar->sprite->name() == photoUrl; }));
  EXPECT_EQ(Only<MineRankController>().myAvatar->sprite.get(), board.myAvatar->sprite.get());
  const Image shown = board.myAvatar->sprite->picture()->Pixels(1);
  const Rgba centre = shown.pixel(64, 64);
  EXPECT_NEAR(centre.g, 200, 12);
  EXPECT_NEAR(centre.r, 30, 12);
  const BoardReply reply = Board(server);
  ASSERT_EQ(reply.records.size(), 1u);
  EXPECT_EQ(reply.records[0].Number(4), 0);
  RunFrames(10);  // the band row's copy of the photo
  Shot("own_photo_after_upload");
}

TEST_F(RankingScreens, AKilledOrPausedServerChangesNothingOnScreenAndNoFrameWaits) {
  // The server dies, then (in a second run) stops answering, while the board is open.
  for (const bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "killed" : "paused");
    ScoreServerProcess server;
    server.Launch();
    StartWith(server, [](SettingsStore& store) {
      store.SetInt("first", 1);
      store.SetString("yourName", "Stay");
    });
    MineRankController& bar = Only<MineRankController>();
    // Every request of the start answered and read, so no reply the server sent before it stops can
    // reach the screen afterwards.
    ASSERT_TRUE(RunUntilAnswered([&] { return bar.myRank->text == "1" && net().RunningCount() == 0; }));
    if (kill)
      server.Kill();
    else
      server.Pause();
    LeadBoard& board = OpenBoard();
    bar.CallReload(false);
    // 12 s of game time, unpaced. A frame that waited for the server would last as long as the
    // server's silence (the client's give-up alone is 10 s), far beyond any frame of this scene.
    double longestFrame = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
      const auto before = std::chrono::steady_clock::now();
      Frame();
      longestFrame = std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    }
    EXPECT_LT(longestFrame, 5.0) << "a frame waited on the network";
    EXPECT_TRUE(Shown(board.loadingCicle));
    EXPECT_FALSE(Shown(board.listScoreParent));
    EXPECT_EQ(board.myIndex->text, "?");
    EXPECT_EQ(board.myName->text, "Stay");
    EXPECT_EQ(bar.myRank->text, "???");
    EXPECT_EQ(net().RunningCount(), 0u);  // given up and released
    EndRun();
  }
}

TEST_F(RankingScreens, ABadRecordStopsTheReplyThereAndWhatCameBeforeItStays) {
  // A server confirms the post, then answers the bands with a record whose avatar number no built-in
  // avatar has, the own record with a rank that is no number, and the photos with error pages.
  testing::FixedReplyServer server({{"PostScore.php", "Done"},
                                    {"GetMyScore.php", "0;Me;7;first;1"},
                                    {"GetScore.php", "0;Ann;50;2;3;ann\n0;Bob;40;1;99;bob\n0;Cy;30;1;2;cy"}});
  Start(server.baseUrl(), [](SettingsStore& store) {
    store.SetInt("first", 1);
    store.SetString("yourName", "Mine");
  });
  RunFrames(2);
  LeadBoard& board = OpenBoard();
  ASSERT_TRUE(RunUntilAnswered([&] { return Rows(board.listScoreD).size() == 2; }));
  RunFrames(30);
  const std::vector<GameObject*> d = Rows(board.listScoreD);
  ASSERT_EQ(d.size(), 2u);  // Cy's row is never made
  EXPECT_EQ(TextOf(*d[0], "Name"), "Ann");
  EXPECT_EQ(SpriteOf(*d[0], "Avatar/Frame/Photo"), Avatar(3).get());
  EXPECT_EQ(TextOf(*d[1], "Name"), "Bob");  // handled before the bad field
  EXPECT_EQ(TextOf(*d[1], "Score"), "40");
  EXPECT_EQ(TextOf(*d[1], "Avatar/BGIndex/Text"), "2");
  // Band D stopped early: the list area shows, and so does the indicator over it.
  EXPECT_TRUE(Shown(board.listScoreParent));
  EXPECT_TRUE(Shown(board.loadingCicle));
  // The own record's rank is no number: the own row keeps its local values.
  EXPECT_EQ(board.myIndex->text, "?");
  EXPECT_EQ(board.myName->text, "Mine");
  EXPECT_EQ(Only<MineRankController>().myRank->text, "???");
}

TEST_F(RankingScreens, TheOwnRankIsDecoratedByItsPlaceAndShownWithinItsLimits) {
  // The server places the player at each rank of the table in turn; the own row and the rank bar follow.
  struct Case {
    int rank;
    std::string ownText, barText;
    int background;  // 1..4: bgTop1..4, 0: bgOther
    bool firstMark, placeMark;
  };
  const std::vector<Case> cases = {
      {1, "1", "1", 1, true, false},          {2, "2", "2", 2, false, false},
      {4, "4", "4", 4, false, false},         {5, "5", "5", 0, false, true},
      {999, "999", "999", 0, false, true},    {1000, "?", "1000", 0, false, true},
      {99999, "?", "99999", 0, false, true},  {100000, "?", "???", 0, false, true},
      {0, "0", "0", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rank " + std::to_string(c.rank));
    testing::FixedReplyServer server({{"PostScore.php", "Done"},
                                      {"GetMyScore.php", "0;Me;12;" + std::to_string(c.rank) + ";2"},
                                      {"GetScore.php", "null"}});
    Start(server.baseUrl(), [](SettingsStore& store) { store.SetInt("first", 1); });
    RunFrames(2);
    LeadBoard& board = OpenBoard();
    ASSERT_TRUE(RunUntilAnswered([&] { return board.myName->text == "Me"; }));
    EXPECT_EQ(board.myIndex->text, c.ownText);
    EXPECT_EQ(Only<MineRankController>().myRank->text, c.barText);
    const AssetRef<Sprite>* backgrounds[] = {&gm().bgOther, &gm().bgTop1, &gm().bgTop2, &gm().bgTop3, &gm().bgTop4};
    GameObject& holder = *board.containMyAvatar;
    EXPECT_EQ(holder.GetComponent<UiImage>()->sprite.get(), backgrounds[c.background]->get());
    EXPECT_EQ(holder.transform().GetChild(1)->gameObject().activeSelf(), c.firstMark);
    EXPECT_EQ(holder.transform().GetChild(2)->gameObject().activeSelf(), c.placeMark);
    EXPECT_EQ(board.myAvatar->sprite.get(), Avatar(2).get());
    // "null" for every band: the whole list area stays hidden behind the indicator.
    EXPECT_TRUE(Shown(board.loadingCicle));
    EXPECT_FALSE(Shown(board.listScoreParent));
    EndRun();
  }
}

}  // namespace
}  // namespace orchard
