// The layout a player sees on the real level scene, measured on what the frame draws (texts as rendered,
// pictures as turned): the HUD's widgets and buttons, the announcement boxes, the knife shop, the in-play
// knife offer and the other panels neither cover one another nor leave the screen, pictures stay inside
// the frames they sit in, and a press on a HUD button reaches it. One case a screen state, from level 4
// on (the speed-bonus bar shown), with long values where a widget's text grows. No ring, turning or
// tossed, reaches under the HUD's rows and buttons. Every screen state in Chinese and in English: each text
// of the game's words has both catalogues' entries and is drawn whole inside its box.

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/presentation/device_settings.hpp"
#include "game/progress/button_manager.hpp"
#include "game/ranking/score_links.hpp"
#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/text_catalogue.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_tree.hpp"
#include "tests/game/fixed_reply_server.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

// Every widget of the play screen a player reads or presses.
const std::vector<std::string> kHud = {
    "HUD/LevelText",   "HUD/Score",      "HUD/LevelSlider", "HUD/TimerBar", "HUD/Lives",       "HUD/Badge",
    "HUD/CocktailBar", "HUD/XSpeedBar",  "CoinText",        "Home",         "KnifeShopButton", "CoinShopButton",
    "VideoCoins",      "RankBar",        "TopPlayer",       "SettingsButton"};

// Texts of the HUD that grow with the player's values: each keeps to one line in its place.
const std::vector<std::string> kHudTexts = {"HUD/LevelText", "HUD/Score", "CoinText/Text", "RankBar/Rank",
                                            "TopPlayer/Name"};

// Names as long as the score server keeps them (24 characters), in wide and in Latin letters.
const std::string kLongChineseName = "龙骑士龙骑士龙骑士龙骑士龙骑士龙骑士龙骑士龙骑士";
const std::string kLongLatinName = "WWWWWWWWWWWWWWWWWWWWWWWW";

std::vector<std::string> Plus(std::vector<std::string> paths, const std::string& path) {
  paths.push_back(path);
  return paths;
}

struct Turn {
  std::string path;
  float degrees;  // about the screen's normal, as the shop's tilt and spin turn a knife picture
};

// A slot or band of a frame's picture, in the picture's own units (its SVG's view box): the part of the
// frame a widget belongs in.
struct Area {
  float pictureWidth, pictureHeight;
  float left, top, width, height;
};

// The first drawn (or its own frame alone, when `innerFrameOnly`: a button's plate without the margins of
// its text) within the frame the second draws, or within that frame's `area`; when `centred`, also
// centred across it.
struct Inside {
  Inside(std::string inner, std::string outer, std::optional<Area> area = std::nullopt, bool innerFrameOnly = false,
         bool centred = false)
      : inner(std::move(inner)), outer(std::move(outer)), area(area), innerFrameOnly(innerFrameOnly), centred(centred) {}
  std::string inner, outer;
  std::optional<Area> area;
  bool innerFrameOnly;
  bool centred;
};

struct LayoutCase {
  std::string name;
  int level;
  std::vector<std::string> open;                            // shown for the case (panels)
  std::vector<std::pair<std::string, std::string>> texts;   // long values written into texts
  std::vector<Turn> turns;                                  // pictures turned as the game turns them
  std::vector<std::string> apart;                           // no two of these drawn over each other
  std::vector<Inside> inside;
  std::vector<std::string> oneLine;                         // texts that keep to one line
  int coins = 0;                                            // the balance the run starts with
};

// A box announcing a new fruit, bomb or cocktail: title, picture slot and button apart, the picture in
// its slot.
LayoutCase Announcement(const std::string& box) {
  return {box, 5, {box}, {}, {}, {box + "/Title", box + "/Holder", box + "/Close"}, {{box + "/Holder/Picture", box + "/Holder"}}, {}, 0};
}

// A panel whose parts (paths below it) neither cover one another nor leave the screen, and whose own
// frames sit centred in the slots the panel's picture draws for them.
LayoutCase Panel(const std::string& panel, std::initializer_list<const char*> parts,
                 std::initializer_list<std::pair<const char*, Area>> slots = {}) {
  LayoutCase c{panel, 5, {panel}, {}, {}, {}, {}, {}, 0};
  for (const char* part : parts) c.apart.push_back(panel + "/" + part);
  for (const auto& [part, slot] : slots) c.inside.emplace_back(panel + "/" + part, panel, slot, true, true);
  return c;
}

// The price label of each knife shop entry on sale (knife 0 is owned from the start) in the price band
// of the entry's frame (shop/entry_frame.svg).
LayoutCase KnifeShopPrices() {
  LayoutCase c{"KnifeShopPrices", 4, {"KnifeShop"}, {}, {}, {}, {}, {}, 0};
  for (int knife = 1; knife < 8; ++knife) {
    const std::string entry = "KnifeShop/Content/Scroll/Grid/" + std::to_string(knife);
    c.inside.emplace_back(entry + "/Price", entry, Area{240, 280, 26, 206, 188, 48});
  }
  return c;
}

std::vector<LayoutCase> Cases() {
  std::vector<LayoutCase> cases = {
      {"HudAtLevel4", 4, {}, {}, {}, kHud, {}, {}, 0},
      {"HudWithLongValues",
       1000000,
       {},
       {{"HUD/Score", "999999"}, {"RankBar/Rank", "99999"}, {"TopPlayer/Name", kLongChineseName}},
       {},
       kHud,
       {},
       kHudTexts,
       999999},
      {"HudWithALongLatinName", 1000000, {}, {{"TopPlayer/Name", kLongLatinName}}, {}, kHud, {}, kHudTexts, 999999},
      {"MissMessageOverTheHud", 4, {"Vignette"}, {}, {}, Plus(kHud, "Vignette/Message"), {}, {}, 0},
      {"KnifeShopTiltedPreview",
       4,
       {"KnifeShop"},
       {},
       {{"KnifeShop/Preview", 47}},
       {"KnifeShop/Title", "KnifeShop/BackBTN", "KnifeShop/PreviewFrame", "KnifeShop/Balance",
        "KnifeShop/Content/Scroll"},
       {{"KnifeShop/Preview", "KnifeShop/PreviewFrame"}},
       {"KnifeShop/Balance/Text"},
       999999},
      {"KnifeShopSpinningPreviewAtItsWidest",
       4,
       {"KnifeShop"},
       {},
       {{"KnifeShop/Preview", 45}},
       {},
       {{"KnifeShop/Preview", "KnifeShop/PreviewFrame"}},
       {},
       0},
      {"KnifeOffer",
       4,
       {"KnifeOffer"},
       {{"KnifeOffer/Price", "1000"}},
       {{"KnifeOffer/Holder/Picture", 47}},
       {"KnifeOffer/Title", "KnifeOffer/Close", "KnifeOffer/Holder", "KnifeOffer/Price", "KnifeOffer/Buy"},
       {{"KnifeOffer/Holder/Picture", "KnifeOffer/Holder"}},
       {"KnifeOffer/Price"},
       0},
      KnifeShopPrices(),
  };
  for (const char* box : {"NewFruit4", "NewFruit5", "NewFruit6", "NewFruit7", "NewFruit8", "NewFruit9", "NewBomb1",
                          "BoxCocktail"})
    cases.push_back(Announcement(box));
  for (LayoutCase panel : {// Slots of panels/level_complete.svg.
                           Panel("LevComp", {"Title", "Caption", "NextLevel", "Drink", "Share"},
                                 {{"Caption", {900, 1000, 110, 470, 680, 200}},
                                  {"NextLevel", {900, 1000, 110, 740, 520, 170}}}),
                           // Slots of panels/game_over.svg.
                           Panel("GameOver", {"Title", "Reason", "Caption", "ReviveVideo", "ReviveCoin", "NoThanks"},
                                 {{"Reason", {900, 1200, 110, 230, 680, 180}},
                                  {"Caption", {900, 1200, 110, 230, 680, 180}},
                                  {"ReviveVideo", {900, 1200, 130, 450, 640, 180}},
                                  {"ReviveCoin", {900, 1200, 130, 670, 640, 180}},
                                  {"NoThanks", {900, 1200, 250, 900, 400, 120}}}),
                           Panel("InterPopup", {"Title", "Picture", "Cocktail", "Close"}),
                           Panel("ExitMen", {"Box/Title", "Box/Message", "Box/ExitYes", "Box/ExitNo"}),
                           Panel("QuitGame", {"Box/Title", "Box/Message", "Box/Quit", "Box/Close"}),
                           Panel("CoinShop", {"Title", "Picture", "Product", "Close"}),
                           Panel("Vignette", {"Message"}),
                           Panel("LeadBoard", {"Title", "Close", "OwnRow", "Loading", "Edit"}),
                           Panel("AvatarPanel", {"Title", "NameInput", "Cells", "Save", "Cancel"}),
                           Panel("Settings", {"Title", "Sound", "Vibration", "Language", "Login", "Share", "Invite", "Close"})})
    cases.push_back(panel);
  return cases;
}

// A world point in reference-screen pixels (origin top-left, y down).
Vec2 ToReference(Vec2 world, const WorldRect& screen) {
  return {(world.x - screen.left) / screen.width() * 1080, (screen.top - world.y) / screen.height() * 1920};
}

// gtest names a failing case by this.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutScene : public RingScene {
 protected:
  // Starts at the case's level, shows what it opens, writes its texts and turns its pictures, lets the
  // opening animations end and lays the screen out.
  void Show(const LayoutCase& c, const std::string& language = TextCatalogue::kChinese) {
    PrepareStore([&](SettingsStore& earlier) {
      if (language != TextCatalogue::kChinese) earlier.SetString(DeviceSettings::kLanguageKey, language);
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kLevCount, c.level);
      earlier.SetInt(keys::kCoins, c.coins);
    });
    Start();
    Frames(2);
    for (const std::string& panel : c.open) Ui(panel).SetActive(true);
    Frames(60);
    // Shown again where a panel hides itself meanwhile (the miss message's flash).
    for (const std::string& panel : c.open) Ui(panel).SetActive(true);
    for (const auto& [path, text] : c.texts) Ui(path).GetComponent<Text>()->text = text;
    for (const Turn& turn : c.turns) Ui(turn.path).transform().SetLocalEulerAngles({0, 0, turn.degrees});
    Relayout();
  }
  void Relayout() {
    LayOutUi(runtime().scene());
    nodes_ = CollectUi(runtime().scene());
  }

  // The bounds of everything drawn for the widget at `path` (and its children unless `ownOnly`: a slot's
  // frame alone), as the frame draws it; none for a widget not shown (the cocktail bar after the last tier).
  std::optional<WorldRect> Drawn(const std::string& path, bool ownOnly = false) { return Drawn(Ui(path), ownOnly); }
  std::optional<WorldRect> Drawn(const GameObject& object, bool ownOnly = false) {
    const Transform& widget = object.transform();
    const std::string path = object.path();
    if (!widget.gameObject().activeInHierarchy()) return std::nullopt;
    std::optional<WorldRect> bounds;
    for (const UiNode& node : nodes_) {
      const bool own = &node.object->transform() == &widget;
      if (!own && (ownOnly || !node.object->transform().IsChildOf(widget))) continue;
      DrawList list;
      for (Graphic* graphic : node.object->GetComponents<Graphic>())
        if (graphic->enabled()) graphic->AppendTo(list, node, graphic->color, {});
      for (const DrawItem& item : list.items)
        for (const DrawVertex& vertex : item.triangles) {
          const Vec2 p = vertex.position;
          if (!bounds) bounds = WorldRect{p.x, p.y, p.x, p.y};
          bounds->left = std::min(bounds->left, p.x);
          bounds->right = std::max(bounds->right, p.x);
          bounds->bottom = std::min(bounds->bottom, p.y);
          bounds->top = std::max(bounds->top, p.y);
        }
    }
    if (!bounds) ADD_FAILURE() << path << (ownOnly ? " draws no frame of its own" : " is shown but draws nothing");
    return bounds;
  }

  WorldRect Screen() const { return BoundsOf(nodes_.front().WorldCorners(Canvas::ReferenceRect())); }
  const std::vector<UiNode>& nodes() const { return nodes_; }

 private:
  std::vector<UiNode> nodes_;
};

class ScreenLayout : public LayoutScene, public ::testing::WithParamInterface<LayoutCase> {};
class HudButtons : public LayoutScene {};
class PlayArea : public LayoutScene {};
class Leaderboard : public LayoutScene {};
class TextsInBothLanguages : public LayoutScene,
                             public ::testing::WithParamInterface<std::tuple<LayoutCase, const char*>> {};

// A world rectangle in reference-screen pixels, for the messages.
std::string Pixels(const WorldRect& r, const WorldRect& screen) {
  const Vec2 topLeft = ToReference({r.left, r.top}, screen), bottomRight = ToReference({r.right, r.bottom}, screen);
  auto text = [](float v) { return std::to_string(static_cast<int>(v)); };
  return "x " + text(topLeft.x) + ".." + text(bottomRight.x) + ", y " + text(topLeft.y) + ".." + text(bottomRight.y);
}

// The part of the drawn `frame` that `area` names.
WorldRect AreaOf(const WorldRect& frame, const Area& area) {
  const float across = frame.width() / area.pictureWidth, down = frame.height() / area.pictureHeight;
  return {frame.left + area.left * across, frame.top - (area.top + area.height) * down,
          frame.left + (area.left + area.width) * across, frame.top - area.top * down};
}

bool Within(const WorldRect& inner, const WorldRect& outer) {
  constexpr float kSlack = 1e-3f;
  return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
         inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}

// Touching edges are not a cover.
bool Covers(const WorldRect& a, const WorldRect& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

TEST_P(ScreenLayout, NoWidgetCoversAnotherAndEachStaysOnScreenAndInItsFrame) {
  const LayoutCase& c = GetParam();
  Show(c);
  const WorldRect screen = Screen();
  std::vector<std::pair<std::string, WorldRect>> drawn;
  for (const std::string& path : c.apart) {
    const std::optional<WorldRect> bounds = Drawn(path);
    if (!bounds) continue;
    drawn.emplace_back(path, *bounds);
    EXPECT_TRUE(Within(*bounds, screen)) << path << " leaves the screen: " << Pixels(*bounds, screen);
  }
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j)
      EXPECT_FALSE(Covers(drawn[i].second, drawn[j].second))
          << drawn[i].first << " (" << Pixels(drawn[i].second, screen) << ") and " << drawn[j].first << " ("
          << Pixels(drawn[j].second, screen) << ") overlap";
  for (const Inside& in : c.inside) {
    const std::optional<WorldRect> a = Drawn(in.inner, in.innerFrameOnly), frame = Drawn(in.outer, true);
    ASSERT_TRUE(a && frame) << in.inner << " in " << in.outer << ": both are shown";
    const WorldRect b = in.area ? AreaOf(*frame, *in.area) : *frame;
    EXPECT_TRUE(Within(*a, b)) << in.inner << " (" << Pixels(*a, screen) << ") sticks out of " << in.outer
                               << (in.area ? "'s slot" : "") << " (" << Pixels(b, screen) << ")";
    if (in.centred) {
      EXPECT_NEAR((a->left + a->right) / 2, (b.left + b.right) / 2, b.width() * 0.01f)
          << in.inner << " (" << Pixels(*a, screen) << ") sits off-centre in " << in.outer << "'s slot ("
          << Pixels(b, screen) << ")";
    }
  }
  for (const std::string& path : c.oneLine) {
    const std::optional<WorldRect> drawn = Drawn(path);
    if (!drawn) continue;
    const float lines = drawn->height() / screen.height() * 1920 / static_cast<float>(Ui(path).GetComponent<Text>()->fontSize);
    EXPECT_LT(lines, 1.5f) << path << " (" << Pixels(*drawn, screen) << ") breaks into lines";
  }
}

// Letters other than Latin ones: the catalogue's words less the ASCII letters.
bool HasChinese(std::string text) {
  std::erase_if(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  return TextCatalogue::HasWords(text);
}

TEST_P(TextsInBothLanguages, EveryTextOfTheGamesWordsHasBothEntriesAndIsDrawnWholeInItsBox) {
  // The layout case's screen state with the language chosen in the settings: every shown text that says
  // something (players' names aside) is in both catalogues, shows in the chosen language (no Chinese left
  // in English), and is drawn inside its rectangle without giving way to "…".
  const auto& [c, language] = GetParam();
  Show(c, language);
  const auto* catalogue = runtime().services().get<TextCatalogue>();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_EQ(catalogue->language(), language);
  int checked = 0;
  for (const UiNode& node : nodes()) {
    Text* text = node.object->GetComponent<Text>();
    if (!text || !text->enabled() || !node.rect || !text->catalogued || !TextCatalogue::HasWords(text->text)) continue;
    const std::string path = node.object->path(), key = TextCatalogue::KeyOf(text->text);
    for (const std::string& other : catalogue->languages())
      EXPECT_NE(catalogue->Find(other, key), nullptr) << path << ": \"" << key << "\" is not in the " << other << " catalogue";
    DrawList drawn;
    text->AppendTo(drawn, node, text->color, {});
    ++checked;
    const std::string& shown = text->lastShownText();
    if (std::string(language) == TextCatalogue::kEnglish) {
      EXPECT_FALSE(HasChinese(shown)) << path << " shows \"" << shown << "\" in English";
    }
    EXPECT_FALSE(text->lastShortened()) << path << ": \"" << shown << "\" is shortened to fit its box";
    const LocalRect box = node.rect->rect(), at = text->lastTextBounds();
    constexpr float kSlack = 1;
    EXPECT_TRUE(at.xMin >= box.xMin - kSlack && at.xMin + at.width <= box.xMin + box.width + kSlack &&
                at.yMin >= box.yMin - kSlack && at.yMin + at.height <= box.yMin + box.height + kSlack)
        << path << ": \"" << shown << "\" (" << at.width << "x" << at.height << ") is drawn outside its box ("
        << box.width << "x" << box.height << ")";
  }
  EXPECT_GT(checked, 0);
}

TEST_F(HudButtons, APressAtTheMiddleOfEachHudButtonReachesThatButton) {
  // At level 4 (every HUD button shown), nothing else lies over a button where a player presses it.
  Show({"Buttons", 4, {}, {}, {}, {}, {}, {}, 0});
  const auto* events = runtime().services().get<UiEvents>();
  ASSERT_NE(events, nullptr);
  for (const char* button :
       {"Home", "KnifeShopButton", "CoinShopButton", "VideoCoins/Watch", "RankBar", "TopPlayer", "HUD/XSpeedBar"}) {
    const std::optional<WorldRect> drawn = Drawn(button);
    ASSERT_TRUE(drawn) << button;
    const Vec2 middle = ToReference({(drawn->left + drawn->right) / 2, (drawn->bottom + drawn->top) / 2}, Screen());
    const auto hit = events->HitTest(middle);
    ASSERT_TRUE(hit && hit->selectable) << button << ": a press at its middle hits no button";
    EXPECT_EQ(&hit->selectable->gameObject(), &Ui(button)) << button << ": a press at its middle reaches "
                                                          << hit->selectable->gameObject().path();
  }
}

// What the play draws, in world units: a circle a turning ring sweeps with its fruits' pictures, or the
// picture of a tossed fruit at one moment.
struct Reach {
  std::string ring;
  Vec2 centre;
  float radius;  // 0 for a picture
  WorldRect picture;
};

bool Meets(const Reach& reach, const WorldRect& r) {
  if (reach.radius == 0) return Covers(reach.picture, r);
  const float dx = std::max({r.left - reach.centre.x, 0.0f, reach.centre.x - r.right});
  const float dy = std::max({r.bottom - reach.centre.y, 0.0f, reach.centre.y - r.top});
  return dx * dx + dy * dy < reach.radius * reach.radius;
}

TEST_F(PlayArea, NoRingReachesUnderTheHudsRowsOrButtons) {
  // Every ring template built where the mixer builds rings: a turning ring's fruits and bombs, pictures
  // turned any way, sweep a circle about its centre; a toss ring's are watched through a whole toss. At
  // level 4 and at level 1000000 no HUD widget above the waiting knife meets any of it. (The rank bar
  // and the top player stand at the bottom corners, where tossed fruits rise into the screen from below.)
  std::vector<Reach> reach;
  StartPlayWithRing();
  auto build = [&](const ObjectRef& ring) -> GameObject& {
    mixer().DesFruitCon();
    GameObject* built = runtime().scene().Instantiate(ring, {0, 1.8f, 0}, {0, 0, 0});
    built->SetActive(true);
    gm().activeFruitCont = built;
    Frames(12);
    return *built;
  };
  for (const ObjectRef& ring : gm().FruitStorageRotate) {
    GameObject& built = build(ring);
    const Vec3 centre = built.transform().position();
    float radius = 0;
    for (FruitBlastScript* target : Targets()) {
      const Vec3 at = target->transform().position();
      const Vec2 size = target->GetComponent<SpriteRenderer>()->sprite->size();
      radius = std::max(radius, std::hypot(at.x - centre.x, at.y - centre.y) + std::hypot(size.x, size.y) / 2);
    }
    reach.push_back({ring->name, {centre.x, centre.y}, radius, {}});
  }
  for (const ObjectRef& ring : gm().FruitStorageToss) {
    GameObject& built = build(ring);
    for (Transform* group : built.transform().children()) {
      group->gameObject().SetActive(true);
      group->gameObject().GetComponent<Animator>()->SetEnabled(true);
    }
    for (int frame = 0; frame < 3.4 * 60; ++frame) {
      Frame();
      for (FruitBlastScript* target : Targets())
        if (auto drawn = target->GetComponent<SpriteRenderer>()->worldBounds()) reach.push_back({ring->name, {}, 0, *drawn});
    }
  }
  TearDown();

  std::vector<std::string> hud;
  for (const std::string& path : kHud)
    if (path != "RankBar" && path != "TopPlayer") hud.push_back(path);
  for (int level : {4, 1000000}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Show({"Level", level, {}, {}, {}, {}, {}, {}, 0});
    const WorldRect screen = Screen();
    for (const std::string& path : hud) {
      const std::optional<WorldRect> drawn = Drawn(path);
      if (!drawn) continue;
      std::set<std::string> met;
      for (const Reach& r : reach)
        if (Meets(r, *drawn)) met.insert(r.ring);
      for (const std::string& ring : met)
        ADD_FAILURE() << path << " (" << Pixels(*drawn, screen) << ") lies over where " << ring << " reaches";
    }
    TearDown();
  }
}

TEST_F(PlayArea, ACutFruitsLabelIsDrawnOnTheFruitItself) {
  // Every fruit kind cut at the top of the ring: its "+N" stays on the fruit's picture, inside the reach
  // the HUD keeps clear of, never above it over the HUD's counters.
  StartPlayWithRing();
  for (const ObjectRef& kind : Modules::listFriuts) {
    GameObject* fruit = runtime().scene().Instantiate(kind, {0, 3.1f, 0}, {0, 0, 0});
    Frames(1);
    GameObject& label = fruit->transform().GetChild(3)->GetChild(0)->gameObject();
    const std::optional<WorldRect> picture = fruit->GetComponent<SpriteRenderer>()->worldBounds();
    Strike(knife(), *fruit);
    Relayout();
    const std::optional<WorldRect> drawn = Drawn(label);
    ASSERT_TRUE(picture && drawn) << kind->name;
    EXPECT_TRUE(Within(*drawn, *picture)) << kind->name << "'s label (" << Pixels(*drawn, Screen())
                                          << ") leaves its picture (" << Pixels(*picture, Screen()) << ")";
    runtime().scene().Destroy(fruit->ref());
    Frames(1);
  }
}

TEST_F(Leaderboard, RowsWithTheLongestNamesAndLevelsKeepTheirPartsApart) {
  // A server that answers every band with a 24-character name on level 1000000 in first place and one
  // on 999999 in second, and the own record likewise at rank 5: in the own row and both first rows the
  // avatar, name, level, badge and knife stay apart, name and level on one line each, the place number
  // on its ribbon (or plate), clear of the laurel; around the own row its slot shows nothing of the panel.
  testing::FixedReplyServer server(
      {{"PostScore.php", "Done"},
       {"GetMyScore.php", "0;" + kLongChineseName + ";1000000;5;2"},
       {"GetScore.php", "0;" + kLongChineseName + ";1000000;2;3;a\n0;" + kLongLatinName + ";999999;1;4;b"}});
  Show({"Leaderboard", 1000000, {}, {}, {}, {}, {}, {}, 999999});
  UseScoreServer(ScoreEndpoints{server.baseUrl()});
  ASSERT_TRUE(runtime().CallMethod(*Ui("RankBar").GetComponent<ButtonManager>(), "RankClick"));
  const std::string bandA = "LeadBoard/Lists/Bands/BandA";
  auto filled = [&] {
    return Ui("LeadBoard/Lists").activeInHierarchy() && Ui(bandA).transform().childCount() == 3 &&
           Ui("LeadBoard/OwnRow/Name").GetComponent<Text>()->text == kLongChineseName;
  };
  ASSERT_TRUE(RunUntilAnswered(filled));
  Frames(30);  // the panel's opening animation
  Relayout();
  const WorldRect screen = Screen();

  std::vector<GameObject*> rows = {&Ui("LeadBoard/OwnRow")};
  for (int i = 1; i < 3; ++i) rows.push_back(&Ui(bandA).transform().GetChild(i)->gameObject());
  for (GameObject* row : rows) {
    SCOPED_TRACE(row->path());
    std::vector<std::pair<std::string, WorldRect>> parts;
    for (const char* part : {"Avatar", "Name", "Score", "Badge", "Weapon"}) {
      Transform* found = row->transform().Find(part);
      if (!found || !found->gameObject().activeInHierarchy()) continue;
      const std::optional<WorldRect> drawn = Drawn(found->gameObject());
      if (drawn) parts.emplace_back(part, *drawn);
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Covers(parts[i].second, parts[j].second))
            << parts[i].first << " (" << Pixels(parts[i].second, screen) << ") and " << parts[j].first << " ("
            << Pixels(parts[j].second, screen) << ") overlap";
    for (const char* line : {"Name", "Score"}) {
      GameObject& text = row->transform().Find(line)->gameObject();
      const std::optional<WorldRect> drawn = Drawn(text);
      ASSERT_TRUE(drawn) << line;
      const float lines = drawn->height() / screen.height() * 1920 / static_cast<float>(text.GetComponent<Text>()->fontSize);
      EXPECT_LT(lines, 1.5f) << line << " (" << Pixels(*drawn, screen) << ") breaks into lines";
    }
    // The place pictures' ribbon (ranks/place_1.svg … place_4.svg), where the ordinary place's plate lies too.
    const std::optional<WorldRect> number = Drawn(row->transform().Find("Avatar/BGIndex/Text")->gameObject());
    const std::optional<WorldRect> avatar = Drawn(row->transform().Find("Avatar")->gameObject(), true);
    ASSERT_TRUE(number && avatar);
    const WorldRect ribbon = AreaOf(*avatar, {200, 200, 60, 144, 80, 50});
    EXPECT_TRUE(Within(*number, ribbon)) << "the place number (" << Pixels(*number, screen)
                                         << ") leaves its ribbon (" << Pixels(ribbon, screen) << ")";
  }

  // The own row's slot of panels/leaderboard.svg (90, 220, 820x220), below its top stripe and clear of
  // its rounded corners, shows the slot's own colour wherever the row leaves it uncovered.
  const std::optional<WorldRect> frame = Drawn("LeadBoard", true), row = Drawn("LeadBoard/OwnRow", true);
  ASSERT_TRUE(frame && row);
  const Image panel = Ui("LeadBoard").GetComponent<UiImage>()->sprite->picture()->Pixels(1);
  auto toPicture = [&](float worldY) { return static_cast<int>((frame->top - worldY) / frame->height() * 1600); };
  const Rgba slot{0xf6, 0xdc, 0xb4, 0xff};
  int strays = 0;
  for (int y = 236; y < 436; ++y) {
    if (y >= toPicture(row->top) && y <= toPicture(row->bottom)) continue;
    for (int x = 130; x < 870; ++x) {
      const Rgba p = panel.pixel(x, y);
      strays += std::abs(p.r - slot.r) + std::abs(p.g - slot.g) + std::abs(p.b - slot.b) > 24;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels of something else in the own row's slot, around the row";
}

INSTANTIATE_TEST_SUITE_P(LevelScreen, ScreenLayout, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(LevelScreen, TextsInBothLanguages,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(TextCatalogue::kChinese, TextCatalogue::kEnglish)),
                         [](const ::testing::TestParamInfo<std::tuple<LayoutCase, const char*>>& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace orchard
