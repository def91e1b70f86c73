// The desktop picker in a runtime with the UI: dropped files, the in-game file browser and a chooser's
// refusal raise the picker's events to the subscribed listeners, on the game thread.

#include "platform/picker/desktop/desktop_gallery_picker.hpp"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/image/image_codec.hpp"
#include "platform/picker/desktop/panel_file_chooser.hpp"
#include "platform/picker/desktop/picker_browser_panel.hpp"
#include "platform/picker/picked_image.hpp"
#include "platform/picker/tests/event_log.hpp"
#include "platform/render/tests/scene_fixture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {
namespace {

// The stream is a temporary, closed at the end of the statement, so the file is complete on disk
// before a test reads it.
void WritePng(const std::filesystem::path& file, int width, int height) {
  const std::vector<std::uint8_t> bytes = EncodePng(Image(width, height));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a picker with the real in-game browser, a private home folder and a captured
// log. The picker owns the chooser; the raw pointer beside it serves to reach the open panel. As
// the last member, picker is destroyed before the log its sink writes to.
class DesktopPicker : public SceneFixture {
 protected:
  DesktopPicker() : SceneFixture(SourceDir() / "assets") {
    registerUi(runtime);
    registerPickerComponents(runtime.registry());
    runtime.log().SetEchoToStderr(false);
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files; leftovers under the same path are removed first.
    dir = std::filesystem::path(::testing::TempDir()) / "orchard_desktop_picker" / std::to_string(getpid()) /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "home" / "Pictures");
    // StartingPlaces reads these variables when the browser opens, so the player's real folders
    // stay out of the tests. The config folder is never created, so no configured picture folder
    // is found and home/Pictures is used.
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    auto panelChooser = std::make_unique<PanelFileChooser>(runtime);
    // Taken before the move below, after which panelChooser is empty.
    chooser = panelChooser.get();
    picker = std::make_unique<DesktopGalleryPicker>(std::move(panelChooser), dir,
                                                    [this](const std::string& line) { log.push_back(line); });
  }
  ~DesktopPicker() override { std::filesystem::remove_all(dir); }

  // Throws instead of returning null, so a test that expects an open browser fails with a clear
  // message.
  PickerBrowserPanel& Panel() {
    GameObject* panel = chooser->panel().get();
    if (panel == nullptr) throw std::runtime_error("the browser is not open");
    return *panel->GetComponent<PickerBrowserPanel>();
  }
  std::string Written() const { return (dir / kPickedAvatarFileName).string(); }

  std::filesystem::path dir;
  std::vector<std::string> log;
  PanelFileChooser* chooser = nullptr;
  std::unique_ptr<DesktopGalleryPicker> picker;
};

TEST_F(DesktopPicker, ADroppedFileReachesTheSubscribedListenersAsSelectThenLoad) {
  WritePng(dir / "photo.png", 30, 20);
  // The name ends in .png but the content is a single letter, so the error must come from reading
  // the file, not from its extension.
  std::ofstream(dir / "notes.png") << "x";
  testing::PickerEventLog cell;
  picker->Subscribe(&cell);
  picker->Choose(dir / "photo.png");
  picker->Choose(dir / "notes.png");
  EXPECT_TRUE(cell.events.empty()) << "events come in Pump, on the game thread";
  picker->Pump();
  // Two events for the good picture and one for the bad one, in the order the files were chosen.
  ASSERT_EQ(cell.events.size(), 3u);
  EXPECT_EQ(cell.events[0], "select " + Written());
  EXPECT_EQ(cell.events[1], "load " + Written());
  EXPECT_NE(cell.events[2].find("error not a usable picture"), std::string::npos) << cell.events[2];
  ASSERT_NE(cell.picture, nullptr);
  // The centred square of a 30 by 20 picture is 20 by 20. BrowseImage was not called here, so this
  // is the crop the picker starts with.
  EXPECT_EQ(cell.picture->width(), 20) << "a square crop by default";
  EXPECT_EQ(LoadPictureFile(Written()).width(), 20);

  picker->Unsubscribe(&cell);
  picker->Choose(dir / "photo.png");
  picker->Pump();
  // The count still includes the three events from before.
  EXPECT_EQ(cell.events.size(), 3u) << "no listener: the drop is logged and ignored";
  EXPECT_NE(log.back().find("ignored"), std::string::npos);
}

TEST_F(DesktopPicker, TheBrowserOpensAtPicturesAndHomeAndAPictureChosenInItIsLoaded) {
  // The rows are buttons bound by name to the panel: clicking them walks into Pictures and picks a file.
  WritePng(dir / "home" / "Pictures" / "cat.png", 40, 10);
  // Lies beside the picture to show that other kinds of file are filtered out.
  std::ofstream(dir / "home" / "Pictures" / "readme.txt") << "x";
  testing::PickerEventLog cell;
  picker->Subscribe(&cell);
  picker->BrowseImage(true, 1.0f);
  picker->BrowseImage(true, 1.0f);  // already open: nothing more
  PickerBrowserPanel& panel = Panel();
  // Entry 0 is Pictures and entry 1 is the home folder.
  ASSERT_EQ(panel.browser().entries().size(), 2u);

  // Goes through the button's binding by name, as a player's click does, rather than calling
  // OpenEntry. An ASSERT in here leaves only the lambda, not the test.
  auto click = [&](int index) {
    Transform* row = panel.content->transform().Find("Entry" + std::to_string(index));
    ASSERT_NE(row, nullptr) << index;
    row->gameObject().GetComponent<Button>()->Click();
    // Without this the old and new rows would both be present, and Find could return an Entry0 of
    // the folder just left.
    runtime.EndFrame();  // the rows of the folder left are destroyed at the end of the frame
  };
  click(0);
  ASSERT_EQ(panel.browser().entries().size(), 1u) << "the text file is not listed";
  // Picks cat.png, which closes the panel; by the end of this click it is destroyed, so panel must
  // not be used below.
  click(0);
  picker->Pump();
  ASSERT_EQ(cell.events.size(), 2u);
  EXPECT_EQ(cell.events[1], "load " + Written());
  // The centred square of 40 by 10 has sides of 10.
  EXPECT_EQ(cell.picture->width(), 10);
}

TEST_F(DesktopPicker, ThePictureWrittenForTheGameGoesOnceReadAndOneLeftByAnEarlierRunGoesAtStart) {
  // The photo lives in memory only: the file the game reads it from is removed once read, and a picker made
  // where an earlier version left one removes that.
  WritePng(dir / "photo.png", 30, 30);
  testing::PickerEventLog cell;
  picker->Subscribe(&cell);
  picker->Choose(dir / "photo.png");
  picker->Pump();
  ASSERT_EQ(cell.events.size(), 2u);
  ASSERT_TRUE(std::filesystem::exists(Written())) << "the game reads it after the load event";
  picker->PictureRead((dir / "photo.png").string());
  EXPECT_TRUE(std::filesystem::exists(Written())) << "another path is not the picker's";
  picker->PictureRead(Written());
  EXPECT_FALSE(std::filesystem::exists(Written()));
  EXPECT_TRUE(std::filesystem::exists(dir / "photo.png")) << "the player's own file stays";
  picker->Unsubscribe(&cell);

  WritePng(Written(), 8, 8);  // as an earlier version left it
  DesktopGalleryPicker next(std::make_unique<PanelFileChooser>(runtime), dir, [](const std::string&) {});
  EXPECT_FALSE(std::filesystem::exists(Written()));
}

TEST_F(DesktopPicker, CancellingTheBrowserRaisesCancelAndWritesNothing) {
  testing::PickerEventLog cell;
  picker->Subscribe(&cell);
  picker->BrowseImage(true, 1.0f);
  // Stands for a press of the panel's Cancel button; the picker holds the answer until the next
  // Pump.
  Panel().Cancel();
  picker->Pump();
  EXPECT_EQ(cell.events, std::vector<std::string>{"cancel"});
  EXPECT_FALSE(std::filesystem::exists(Written()));
}

// Chooser answers the browser's page can give that the in-game browser never does.
struct RefusingChooser : FileChooser {
  // Answers while BrowseImage is still running, which shows that even an immediate refusal waits
  // for Pump.
  void Open(FileChoiceAnswers answers) override { answers.refused("chosen-file: the file is too large"); }
};
struct UnshownChooser : FileChooser {
  void Open(FileChoiceAnswers) override { throw std::runtime_error("no tap just before"); }
};

TEST_F(DesktopPicker, AFileTheChooserRefusesRaisesErrorAndAChooserNotShownIsLogged) {
  // The refusal reaches the listeners as an error in the next Pump, nothing is written; a chooser that
  // cannot be shown leaves no event, only a log line.
  testing::PickerEventLog cell;
  // Shares the fixture's directory, so Written() names this picker's output too.
  DesktopGalleryPicker refusing(std::make_unique<RefusingChooser>(), dir, [](const std::string&) {});
  refusing.Subscribe(&cell);
  refusing.BrowseImage(true, 1.0f);
  EXPECT_TRUE(cell.events.empty()) << "events come in Pump, on the game thread";
  refusing.Pump();
  EXPECT_EQ(cell.events, std::vector<std::string>{"error chosen-file: the file is too large"});
  EXPECT_FALSE(std::filesystem::exists(Written()));

  DesktopGalleryPicker unshown(std::make_unique<UnshownChooser>(), dir,
                               [this](const std::string& line) { log.push_back(line); });
  unshown.Subscribe(&cell);
  unshown.BrowseImage(true, 1.0f);
  unshown.Pump();
  // Still the one event from the refusing picker: both pickers report to the same cell.
  EXPECT_EQ(cell.events.size(), 1u);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("cannot be shown (no tap just before)"), std::string::npos) << log.back();
}

}  // namespace
}  // namespace orchard
