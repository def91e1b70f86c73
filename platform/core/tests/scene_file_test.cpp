// Scene and template files read from disk: values, references, templates, and errors that name the
// file, the object path and the field.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A stand-alone text asset. The loader set up in the SceneFiles constructor puts the first line of
// the file into `text`, so a test can tell from "apple" or "banana" which file a reference led to.
struct Sprite {
  // The MissingAsset row expects this same word in front of the quoted path.
  static constexpr const char* assetKind = "sprite";
  std::string text;
};

// The order matters: scene files give the number, so "mode": 1 has to mean On.
enum class Mode { Off, On };

// Carries one field of each kind the tests load. The defaults differ from the values in the big
// scene below, so a field the loader skipped shows up as a failed comparison.
class Holder : public Component {
 public:
  // Takes the reading at the moment of Awake. Looking at `target` after the load could not tell
  // whether it was resolved before or after the callback ran.
  void Awake() override { targetSetAtAwake = static_cast<bool>(target); }
  // The quoted names are the keys under "fields" in the JSON and also what follows "Holder." in
  // the expected error texts, so renaming one means changing both. `targetSetAtAwake` is left out
  // on purpose of the test: it is a result, not an input.
  void VisitFields(FieldVisitor& v) override {
    v.field("flag", flag);
    v.field("count", count);
    v.field("speed", speed);
    v.field("label", label);
    v.field("offset", offset);
    v.field("pos", pos);
    v.field("tint", tint);
    v.field("motion", motion);
    v.field("mode", mode);
    v.field("target", target);
    v.field("recorder", recorder);
    v.field("icon", icon);
    v.field("icons", icons);
    v.field("slots", slots);
    v.field("ints", ints);
    v.field("knifeTemplate", knifeTemplate);
    // A file that names this field is refused, as the PrivateField row checks; a file that doesn't
    // leaves the default 5 in place.
    v.field("secret", secret, FieldFlag::Private);
  }
  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string label;
  Vec2 offset;
  Vec3 pos;
  Color tint;
  Curve motion;
  Mode mode = Mode::Off;
  ObjectRef target;
  ComponentRef<Recorder> recorder;
  AssetRef<Sprite> icon;
  std::vector<AssetRef<Sprite>> icons;
  std::vector<Slot> slots;
  std::vector<int32_t> ints;
  ObjectRef knifeTemplate;
  int32_t secret = 5;
  bool targetSetAtAwake = false;
};

// Gives each test its own folder of real files as the asset root, on top of the runtime from
// RuntimeTest. The base is built first, so the constructor here can already configure the runtime.
class SceneFiles : public RuntimeTest {
 protected:
  SceneFiles() {
    // One folder, never nested: a parameterised test's name holds "/" ("NameTheFile.../3").
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test processes running side by side apart, and the test name separates
    // tests within one process. For process 123 the MissingFile row gets
    // "orchard-core-123-NameTheFileTheObjectPathAndTheField-MissingFile".
    root_ = std::filesystem::temp_directory_path() / ("orchard-core-" + std::to_string(::getpid()) + "-" + name);
    // Process ids are reused, so a run that was cut short may have left a folder of this name.
    // Stale files in it could let a test such as MissingFile find a scene it expects to be absent.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    runtime.assets().SetRoot(root_);
    runtime.registry().add<Holder>("Holder");
    // The exception text matters: the MissingAsset row expects "cannot open" to come through
    // behind the object path, field and asset path.
    runtime.assets().addLoader<Sprite>([](const AssetSource& source) {
      std::ifstream in(source.file);
      if (!in) throw std::runtime_error("cannot open " + source.file.string());
      auto sprite = std::make_shared<Sprite>();
      std::getline(in, sprite->text);
      return sprite;
    });
    Write("sprites/a.txt", "apple");
    Write("sprites/b.txt", "banana");
    // The reference starts at the template's own root, "Knife", and not at a scene object. The
    // tag, the count and Blade's layer 8 give the tests something to recognise in the instances.
    Write("templates/knife.json", R"({"object": {"name": "Knife", "tag": "Knife", "components": [
        {"type": "Recorder"}, {"type": "Holder", "fields": {"count": 3, "target": {"ref": "Knife/Blade"}}}],
        "children": [{"name": "Blade", "layer": 8}]}})");
  }
  // Runs before the members of RuntimeTest are destroyed, so the runtime is still alive while its
  // asset folder goes.
  ~SceneFiles() override { std::filesystem::remove_all(root_); }

  // Creates the parent folders first, because an ofstream does not. An existing file is
  // overwritten, and the temporary stream closes at the end of its statement, so the text can be
  // read back as soon as this returns.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }

  std::filesystem::path root_;
};

TEST_F(SceneFiles, LoadsValuesReferencesAssetsAndTemplates) {
  Write("scenes/main.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Recorder"}], "children": [
      {"name": "GameOver", "active": false, "children": [{"name": "NoThanks"}]}]},
    {"name": "Level", "tag": "Level", "layer": 5, "transform": {"position": [1, 2, 3], "rotation": [0, 0, 45], "scale": [2, 2, 1]},
     "components": [{"type": "Holder", "fields": {
       "flag": true, "count": -7, "speed": 1.5, "label": "此处有广告", "offset": [1, 2], "pos": [0, -2.5, 0],
       "tint": [1, 1, 1, 0.5], "motion": [[0, 0], [1, 2, 0.5, 0.5]], "mode": 1,
       "target": {"ref": "Canvas/GameOver/NoThanks"}, "recorder": {"ref": "Canvas"},
       "icon": "sprites/a.txt", "icons": ["sprites/a.txt", null, "sprites/b.txt"],
       "slots": [{"index": 1, "box": {"ref": "Canvas"}}, {"index": 2}], "ints": [4, 5],
       "knifeTemplate": {"template": "templates/knife.json"}}}]},
    {"template": "templates/knife.json", "name": "刀", "transform": {"position": [0, -2.5, 0]}}
  ]})");
  // Loads at once, without a frame. No frame runs anywhere in this test, so everything checked
  // below comes from the load itself and the later Instantiate.
  runtime.LoadSceneNow("scenes/main.json");

  GameObject* level = runtime.scene().Find("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->tag, "Level");
  EXPECT_EQ(level->layer, 5);
  EXPECT_EQ(level->transform().localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(level->transform().localEulerAngles(), (Vec3{0, 0, 45}));
  EXPECT_EQ(level->transform().localScale(), (Vec3{2, 2, 1}));
  Holder* holder = level->GetComponent<Holder>();
  EXPECT_TRUE(holder->flag);
  EXPECT_EQ(holder->count, -7);
  // The fractions used in the scene (1.5, 0.5, -2.5) are exact in binary, so plain equality holds
  // after the trip through JSON text.
  EXPECT_EQ(holder->speed, 1.5f);
  EXPECT_EQ(holder->label, "此处有广告");
  EXPECT_EQ(holder->offset, (Vec2{1, 2}));
  EXPECT_EQ(holder->tint, (Color{1, 1, 1, 0.5f}));
  // The scene lists the keys [0, 0] and [1, 2, 0.5, 0.5]; the first number of a key is its time,
  // so the last one lies at 1.
  EXPECT_EQ(holder->motion.lastKeyTime(), 1.0f);
  EXPECT_EQ(holder->mode, Mode::On);
  // NoThanks sits under the inactive GameOver, so this also shows that a reference reaches
  // inactive objects. The expected object is found by walking down from the active Canvas.
  EXPECT_EQ(holder->target.get(), &runtime.scene().Find("Canvas")->transform().Find("GameOver/NoThanks")->gameObject());
  EXPECT_EQ(holder->recorder.get(), runtime.scene().Find("Canvas")->GetComponent<Recorder>());
  ASSERT_TRUE(holder->icon);
  EXPECT_EQ(holder->icon->text, "apple");
  ASSERT_EQ(holder->icons.size(), 3u);
  EXPECT_EQ(holder->icons[0].get(), holder->icon.get()) << "one asset per path";
  // A null in the list keeps its place as an empty reference, which is why "banana" is still at
  // index 2.
  EXPECT_FALSE(holder->icons[1]);
  EXPECT_EQ(holder->icons[2]->text, "banana");
  EXPECT_EQ(holder->slots[0].box.get(), runtime.scene().Find("Canvas"));
  // The second record gives no "box", so the reference keeps its empty default.
  EXPECT_FALSE(holder->slots[1].box);
  EXPECT_THAT(holder->ints, ElementsAre(4, 5));
  EXPECT_EQ(holder->secret, 5);
  EXPECT_TRUE(holder->targetSetAtAwake) << "references are resolved before any Awake";

  // The template sits under the inactive holder: lookups never see it, its clone is active.
  GameObject* knifeTemplate = holder->knifeTemplate.get();
  ASSERT_NE(knifeTemplate, nullptr);
  EXPECT_FALSE(knifeTemplate->activeInHierarchy());
  // The template is active in itself and inactive only through its parent. That is what lets a
  // clone made outside the holder come out active.
  EXPECT_TRUE(knifeTemplate->activeSelf());
  // Two objects named Blade exist by now, one in the template and one in the scene instance. Each
  // copy must point at its own child.
  EXPECT_EQ(knifeTemplate->GetComponent<Holder>()->target.get(), &knifeTemplate->transform().GetChild(0)->gameObject());
  GameObject* instance = runtime.scene().Find("刀");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->transform().position(), (Vec3{0, -2.5f, 0}));
  // The reference in the file says "Knife/Blade", yet this instance is named "刀": overriding the
  // root's name must not break references inside the template.
  EXPECT_EQ(instance->GetComponent<Holder>()->target.get(), &instance->transform().GetChild(0)->gameObject());
  EXPECT_EQ(instance->transform().GetChild(0)->gameObject().layer, 8);
  // Has to come before the Instantiate below, which adds a second active object with the tag
  // "Knife".
  EXPECT_EQ(runtime.scene().FindWithTag("Knife"), instance);
  GameObject* clone = runtime.scene().Instantiate(holder->knifeTemplate);
  EXPECT_TRUE(clone->activeInHierarchy());
  EXPECT_EQ(clone->name, "Knife");

  // Awake runs for active objects only, parents before children.
  EXPECT_THAT(Events("Awake"), ElementsAre("Canvas.Awake", "刀.Awake", "Knife.Awake"));
}

TEST_F(SceneFiles, ASceneChangeKeepsSurvivorsAndResetsTheLevelClock) {
  Write("scenes/one.json", R"({"objects": [{"name": "Level", "components": [{"type": "Recorder"}]}]})");
  Write("scenes/two.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Recorder"}]}]})");
  runtime.LoadSceneNow("scenes/one.json");
  Recorder& bridge = Make("AndroidObj");
  bridge.DontDestroyOnLoad(bridge.gameObject());
  bridge.Invoke("Ping", 1.0f);
  // 30 frames of 1/60 s make 0.5 s, so the Ping due after 1 s is still pending when the scene
  // changes. The 1 + 40 frames that follow bring the total to 71, about 1.18 s, and it fires
  // during the second scene.
  Frames(30);
  runtime.LoadScene("scenes/two.json");
  EXPECT_NE(runtime.scene().Find("Level"), nullptr) << "queued until the end of the frame";
  Frames(1);
  EXPECT_EQ(runtime.scene().Find("Level"), nullptr);
  EXPECT_NE(runtime.scene().Find("Menu"), nullptr);
  // Exactly zero, because the change came at the end of the last frame and no frame of the new
  // level has run yet.
  EXPECT_EQ(runtime.time().timeSinceLevelLoad(), 0.0f);
  Frames(40);
  EXPECT_THAT(Events("Ping"), ElementsAre("AndroidObj.Ping")) << "the survivor keeps its pending call";
  // Loads two.json again, the scene now current, so Menu wakes a second time.
  runtime.ReloadScene();
  Frames(1);
  EXPECT_THAT(Events("Menu.Awake"), ElementsAre("Menu.Awake", "Menu.Awake"));
  // Once BeginFrame has opened a frame, an immediate load is refused with std::logic_error. This
  // stands last because it leaves the runtime in the middle of a frame.
  EXPECT_THROW(
      {
        runtime.BeginFrame(kFrame);
        runtime.LoadSceneNow("scenes/one.json");
      },
      std::logic_error);
}

// One row of the error table. A null `scene` writes no scene file at all, and a null `extraPath`
// means there is no second file.
struct BadFile {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // characters googletest accepts there.
  const char* name;
  const char* scene;   // written as scenes/s.json
  const char* extraPath;
  // Must be set whenever `extraPath` is, since Write turns it into a std::string.
  const char* extraText;
  const char* message;  // the whole SceneFileError text, or a part of it
};

class SceneFileErrors : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileErrors, NameTheFileTheObjectPathAndTheField) {
  const BadFile& bad = GetParam();
  if (bad.scene) Write("scenes/s.json", bad.scene);
  if (bad.extraPath) Write(bad.extraPath, bad.extraText);
  try {
    runtime.LoadSceneNow("scenes/s.json");
    // FAIL returns from the test, so the object count below is checked only after a SceneFileError
    // was caught.
    FAIL() << "loaded a bad file";
  } catch (const SceneFileError& error) {
    // A part is enough, so some rows leave out the leading "scenes/s.json: ".
    EXPECT_THAT(error.what(), HasSubstr(bad.message));
  }
  // The fixture creates no objects itself, so any count above zero would be left over from the
  // failed load.
  EXPECT_EQ(runtime.scene().objectCount(), 0u) << "nothing of a failed file stays";
}

TEST_F(SceneFiles, ABadTemplateLoadedInAnUpdateTakesOnlyItsOwnObjectsWithIt) {
  // An update marks an object for destruction, then loads a broken template: the failed template's
  // objects go at once, but the marked object still waits for the end of the frame, and the updates
  // after the failing one still run in that frame.
  Write("templates/bad.json", R"({"object": {"name": "Bad", "components": [{"type": "Nope"}]}})");
  Recorder& loader = Make("Loader");
  Make("Victim");
  Make("Later").logUpdates = true;
  // Lets the first frame pass before the journal is cleared, so that the lines examined below
  // belong to the second frame alone.
  Frames(1);
  journal.lines.clear();
  // Three objects at this point: Loader, Victim and Later. The check at the end therefore expects
  // two.
  size_t objectsBefore = runtime.scene().objectCount();
  loader.onUpdate = [](Recorder& self) {
    self.Destroy(self.runtime().scene().Find("Victim"));
    // The exception is caught inside the update, so the hook goes on to write "loaded", which
    // marks the moment after the failure in the journal.
    EXPECT_THROW(self.runtime().sceneFiles().LoadTemplate("templates/bad.json"), SceneFileError);
    self.note("loaded");
    // Kept as the last statement, because it replaces the very function that is running.
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_THAT(Events(), ::testing::IsSupersetOf({"Loader.loaded", "Later.Update", "Victim.OnDestroy"}));
  std::vector<std::string> order = Events();
  // Gives the index of the first matching line; an absent line gives order.size(), which is behind
  // every line present.
  auto at = [&](const std::string& line) { return std::find(order.begin(), order.end(), line) - order.begin(); };
  EXPECT_LT(at("Loader.loaded"), at("Victim.OnDisable"));
  EXPECT_LT(at("Later.Update"), at("Victim.OnDisable")) << "the victim is destroyed at the end of the frame";
  EXPECT_EQ(runtime.scene().objectCount(), objectsBefore - 1) << "the template and its holder are gone, the victim too";
}

constexpr const char* kKnife = R"({"objects": [{"name": "Canvas", "children": [{"name": "Knife", "components": [)";

// Messages read from the outside in: file, object path, component and field, then the reason. List
// positions count from 0, so "slots[1].index" is the second record, whose index is the text "2".
// IntRange uses 3000000000, above the int32_t maximum of 2147483647. BrokenTemplate shows the
// nesting: the scene's file, object and field come first, then "in template:" and the same three
// parts for the template. In the last row loop.json names itself as its own child, so loading it
// has to stop with an error instead of recursing.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadFile{"MissingFile", nullptr, nullptr, nullptr, "scenes/s.json: cannot open"},
        BadFile{"NotJson", "{\"objects\": [", nullptr, nullptr, "scenes/s.json: not valid JSON"},
        BadFile{"UnknownTopKey", R"({"objets": []})", nullptr, nullptr, "scenes/s.json: objets: unknown key"},
        BadFile{"NoName", R"({"objects": [{"tag": "x"}]})", nullptr, nullptr,
                "scenes/s.json: name: every object needs a \"name\" text"},
        BadFile{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", nullptr, nullptr,
                "scenes/s.json: A: colour: unknown key for an object"},
        BadFile{"LayerRange", R"({"objects": [{"name": "A", "layer": 32}]})", nullptr, nullptr,
                "scenes/s.json: A: layer: expected a layer number from 0 to 31"},
        BadFile{"BadTransform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})", nullptr, nullptr,
                "scenes/s.json: A: transform.position: expected [x, y, z]"},
        BadFile{"UnknownType", R"({"objects": [{"name": "Canvas", "children": [{"name": "Knife", "components": [{"type": "Nope"}]}]}]})",
                nullptr, nullptr, "scenes/s.json: Canvas/Knife: components[0]: unknown component type \"Nope\""},
        BadFile{"WrongValueType", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"count": 1.5}}]}]})",
                nullptr, nullptr, "scenes/s.json: K: Holder.count: expected an integer"},
        BadFile{"IntRange", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"count": 3000000000}}]}]})",
                nullptr, nullptr, "K: Holder.count: integer out of the 32-bit range"},
        BadFile{"UnknownField", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
                nullptr, nullptr, "scenes/s.json: K: Holder.cuont: unknown field"},
        BadFile{"PrivateField", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"secret": 1}}]}]})",
                nullptr, nullptr, "K: Holder.secret: this field is not set from scene files"},
        BadFile{"RecordElement", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"slots": [{"index": 1}, {"index": "2"}]}}]}]})",
                nullptr, nullptr, "K: Holder.slots[1].index: expected an integer"},
        BadFile{"ColorShape", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"tint": [1, 1]}}]}]})",
                nullptr, nullptr, "K: Holder.tint: expected a list of 3 to 4 numbers"},
        BadFile{"MissingReference", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"target": {"ref": "Canvas/Nothing"}}}]}]})",
                nullptr, nullptr, "scenes/s.json: K: Holder.target: no object \"Canvas/Nothing\" in this file"},
        BadFile{"ReferenceWithoutTheComponent", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"recorder": {"ref": "K"}}}]}]})",
                nullptr, nullptr, "K: Holder.recorder: object \"K\" has no orchard::core_test::Recorder"},
        BadFile{"BadReferenceShape", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"target": "K"}}]}]})",
                nullptr, nullptr, "K: Holder.target: expected null, {\"ref\""},
        BadFile{"MissingAsset", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"icon": "sprites/missing.txt"}}]}]})",
                nullptr, nullptr, "K: Holder.icon: sprite \"sprites/missing.txt\": cannot open"},
        BadFile{"AssetLeavingTheRoot", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"icons": ["../etc/passwd"]}}]}]})",
                nullptr, nullptr, "K: Holder.icons[0]: asset path \"../etc/passwd\" leaves the asset root"},
        BadFile{"BrokenTemplate", R"({"objects": [{"name": "K", "components": [{"type": "Holder", "fields": {"knifeTemplate": {"template": "templates/broken.json"}}}]}]})",
                "templates/broken.json", R"({"object": {"name": "Knife", "children": [{"name": "Blade", "components": [{"type": "Holder", "fields": {"speed": "fast"}}]}]}})",
                "scenes/s.json: K: Holder.knifeTemplate: in template: templates/broken.json: Knife/Blade: Holder.speed: expected a number"},
        BadFile{"TemplateContainingItself", R"({"objects": [{"template": "templates/loop.json", "name": "L"}]})",
                "templates/loop.json", R"({"object": {"name": "Loop", "children": [{"template": "templates/loop.json", "name": "Again"}]}})",
                "the template contains itself"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orchard::core_test
