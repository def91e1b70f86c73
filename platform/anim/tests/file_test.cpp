// Clip and controller files: every malformed file is refused with the file and the key that is wrong.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

// One file the loader must refuse: its text is written out as bad.json, loaded as the given kind,
// and the message is looked for in the error.
struct BadFile {
  const char* kind;  // "clip" or "controller"
  const char* text;
  // Matched as a substring, so a row may leave out the leading file name or the outer key path and
  // keep just the piece that identifies its rule.
  const char* message;  // part of the error
};
// GoogleTest finds this overload by argument-dependent lookup and prints the parameter with it;
// without it, a failure would show the struct as raw bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << Slug(c.message); }

// A scratch asset root holding a good clip next to the file under test.
class FileErrors : public ::testing::TestWithParam<BadFile> {
 protected:
  void SetUp() override {
    // One folder per process and case: CTest runs the cases as parallel processes.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For a parameterised test, name() holds the test and its index but not the instantiation, so
    // the first Clips case and the first Controllers case are both NameTheFileAndTheKey/0. The
    // process id keeps them apart when they run in parallel; within one process they take turns,
    // and TearDown clears the folder in between.
    root = std::filesystem::temp_directory_path() /
           ("orchard-anim-" + std::to_string(getpid()) + "-" + Slug(test->name()));
    std::filesystem::create_directories(root);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(root / "good.json") << R"({"length": 1})";
    library.SetRoot(root);
    registerAnimAssets(library);
  }
  // Runs even when the test body has failed, so a failing case still removes its folder.
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  AssetLibrary library;
};

// A row passes only if Load throws an AssetError containing its message. A successful load reaches
// FAIL, and an exception of another type escapes the catch and fails the case as well.
TEST_P(FileErrors, NameTheFileAndTheKey) {
  std::ofstream(root / "bad.json") << GetParam().text;
  try {
    if (std::string(GetParam().kind) == "clip")
      library.Load<AnimationClip>("bad.json");
    else
      library.Load<AnimatorController>("bad.json");
    FAIL() << "loaded";
  } catch (const AssetError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
  }
}

// Key paths count from zero: curves[0].keys[1][0] is the time of the first curve's second key,
// here 0.2 after 0.5, and keys[1][1] is that key's value. The curve and event rows give a length
// of 1, so the refusal comes from the entry under test. A length of 0 satisfies "0 or more" and is
// refused only in combination with loop.
INSTANTIATE_TEST_SUITE_P(
    Clips, FileErrors,
    ::testing::Values(
        BadFile{"clip", "{\"length\": 1", "animationClip \"bad.json\": invalid JSON"},
        BadFile{"clip", R"({"loop": true})", "animationClip \"bad.json\": missing \"length\""},
        BadFile{"clip", R"({"length": -1})", "length: a clip's length is 0 or more seconds"},
        BadFile{"clip", R"({"length": 0, "loop": true})", "loop: a looping clip needs a length above 0"},
        BadFile{"clip", R"({"length": 1, "speed": 2})", "speed: unknown key"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "position.w", "keys": [[0, 1]]}]})",
                "curves[0].property: property \"position.w\": the axis is x, y or z"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "Image.color.q", "keys": [[0, 1]]}]})",
                "the channel is r, g, b, a (colours) or x, y, z (vectors)"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "scale.x", "keys": []}]})",
                "curves[0].keys: a curve needs at least one key"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "scale.x", "keys": [[0.5, 1], [0.2, 2]]}]})",
                "curves[0].keys[1][0]: keys must be in time order"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "scale.x", "keys": [[2, 1]]}]})",
                "curves[0].keys[0][0]: time 2"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "active", "keys": [[0, "a.svg"]]}]})",
                "asset keys animate a component's asset field, not \"active\""},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "Image.sprite", "keys": [[0, "a.svg"], [1, 2]]}]})",
                "curves[0].keys[1][1]: expected a text"},
        BadFile{"clip", R"({"length": 1, "curves": [{"property": "scale.x", "interpolation": "cubic", "keys": [[0, 1]]}]})",
                "curves[0].interpolation: expected \"linear\", \"smooth\" or \"step\""},
        BadFile{"clip", R"({"length": 1, "events": [{"time": 0.5}]})", "events[0]: missing \"method\""},
        BadFile{"clip", R"({"length": 1, "events": [{"time": 0.5, "method": "Coins", "argument": [1]}]})",
                "events[0].argument: an event's argument is an integer, a number or a text"}));

// An error in a referenced file is nested: the none.json row expects the controller's key path
// followed by the clip's own message. Three condition rows declare P as an integer, so the name
// resolves and the refusal falls on the trigger, the test word or the value 1.5. In the last row
// good.json loads and the exit time makes up for the absent conditions, which leaves toSelf as the
// thing to refuse.
INSTANTIATE_TEST_SUITE_P(
    Controllers, FileErrors,
    ::testing::Values(
        BadFile{"controller", R"({"layers": []})", "animatorController \"bad.json\": a controller needs at least one layer"},
        BadFile{"controller", R"({"layers": [{"states": []}]})", "layers[0]: a layer needs at least one state"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                "layers[0].states[1].name: a second state of this name"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A", "clip": "none.json"}]}]})",
                "layers[0].states[0].clip: animationClip \"none.json\": cannot open the file"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A", "speed": -1}]}]})",
                "layers[0].states[0].speed: a state's speed is 0 or more"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A", "loop": true}]}]})",
                "layers[0].states[0].loop: a looping state needs a clip with a length above 0"},
        BadFile{"controller", R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
                "layers[0].defaultState: no state \"B\" in this layer"},
        BadFile{"controller", R"({"parameters": [{"name": "P", "type": "bool"}], "layers": [{"states": [{"name": "A"}]}]})",
                "parameters[0].type: expected \"int\" or \"trigger\""},
        BadFile{"controller",
                R"({"parameters": [{"name": "P", "type": "int"}, {"name": "P", "type": "trigger"}], "layers": [{"states": [{"name": "A"}]}]})",
                "parameters[1].name: a second parameter of this name"},
        BadFile{"controller", R"({"parameters": [{"name": "T", "type": "trigger", "default": 1}], "layers": [{"states": [{"name": "A"}]}]})",
                "parameters[0].default: a trigger has no default"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "exitTime": 1}]}]})",
                "layers[0].transitions[0]: a transition has either \"from\" or \"anyState\": true"},
        BadFile{"controller", R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
                "layers[0].transitions[0]: a transition without conditions needs an exit time"},
        BadFile{"controller",
                R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"trigger": "Hit"}]}]}]})",
                "layers[0].transitions[0].conditions[0].trigger: no parameter \"Hit\""},
        BadFile{"controller",
                R"({"parameters": [{"name": "P", "type": "int"}], "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"trigger": "P"}]}]}]})",
                "conditions[0].trigger: \"P\" is an integer"},
        BadFile{"controller",
                R"({"parameters": [{"name": "P", "type": "int"}], "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "P", "test": "atLeast", "value": 1}]}]}]})",
                "conditions[0].test: expected \"equals\", \"notEquals\", \"greater\" or \"less\""},
        BadFile{"controller",
                R"({"parameters": [{"name": "P", "type": "int"}], "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "P", "test": "equals", "value": 1.5}]}]}]})",
                "conditions[0].value: expected an integer"},
        BadFile{"controller",
                R"({"layers": [{"states": [{"name": "A", "clip": "good.json"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1, "toSelf": true}]}]})",
                "transitions[0].toSelf: only any-state transitions take \"toSelf\""}));

// Works on the test data folder with a library of its own, since it needs controllers that load
// rather than a scratch folder.
TEST(AnimFiles, AControllerSharesItsClipsThroughTheLibraryCache) {
  AssetLibrary library;
  library.SetRoot(TestDataRoot());
  registerAnimAssets(library);
  auto layers = library.Load<AnimatorController>("controllers/layers.json");
  auto timeline = library.Load<AnimatorController>("controllers/timeline.json");
  // Compares the clip handles of two controllers loaded separately. The indices pick the second
  // state of one and the first state of the other, so the check depends on the order of states in
  // both data files.
  EXPECT_EQ(layers->layers[0].states[1].clip, timeline->layers[0].states[0].clip);
  // Loading the same path again, while the first handle is still held, must give an equal handle.
  EXPECT_EQ(layers, library.Load<AnimatorController>("controllers/layers.json"));
}

}  // namespace
}  // namespace orchard::anim_test
