// AudioSource in a real runtime, with scenes loaded from files and clips from WAV files on disk.

#include "platform/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_system.hpp"
#include "platform/audio/register_audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/tests/recording_sink.hpp"
#include "test_devices.hpp"
#include "wav_bytes.hpp"

namespace orchard {
namespace {

// 24 kHz at 60 frames a second: exactly 400 sample frames per game frame.
constexpr int kRate = 24000;
constexpr int kFramesPerTick = 400;
constexpr int kClipFrames = 2000;  // five game frames
constexpr double kDt = 1.0 / 60.0;

using test::DeviceKind;

struct LogSink : RecordingSink {
  std::vector<std::string> audio() const {
    std::vector<std::string> lines;
    for (const TraceEvent& e : events)
      if (e.kind == "audio")
        lines.push_back(e.fields["action"].get<std::string>() + " " + e.fields["clip"].get<std::string>() + " " +
                        std::to_string(e.fields["position"].get<int>()));
    return lines;
  }
};

// A throwaway asset folder with a beep, a second clip and a broken file, and scenes written per test.
class AssetFolder {
 public:
  // Named by process and instance: CTest runs the cases of this program in parallel processes.
  AssetFolder()
      : root_(std::filesystem::path(testing::TempDir()) /
              ("audio_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++count_))) {
    std::filesystem::create_directories(root_ / "sounds");
    write("sounds/beep.wav", test::wav16(std::vector<std::int16_t>(kClipFrames, 1000), 1, kRate));
    write("sounds/boop.wav", test::wav16(std::vector<std::int16_t>(kClipFrames * 2, -1000), 1, kRate));
    write("sounds/broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0});
  }
  ~AssetFolder() { std::filesystem::remove_all(root_); }
  void write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(root_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }
  void writeText(const std::string& path, const std::string& text) const { std::ofstream(root_ / path) << text; }
  const std::filesystem::path& root() const { return root_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path root_;
};

// One object "Speaker" with an AudioSource whose fields are `fields` (JSON).
std::string speakerScene(const std::string& fields, bool enabled = true) {
  return R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "enabled": )" +
         std::string(enabled ? "true" : "false") + R"(, "fields": )" + fields + "}]}]}";
}

class AudioSourceTest : public testing::TestWithParam<DeviceKind> {
 protected:
  AudioSourceTest() : runtime_(RuntimeOptions{1, assets_.root()}) {
    runtime_.trace().SetSink(&sink_);
    runtime_.log().SetEchoToStderr(false);
    // Clips below later/ may come after the scene, as a browser page's sounds do.
    registerAudio(runtime_, "later/");
  }
  ~AudioSourceTest() override { runtime_.Shutdown(); }

  void SetUp() override {
    std::optional<AudioDevice> device = test::openDevice(GetParam(), kRate, [](const std::string&) {});
    if (!device) GTEST_SKIP() << "this OpenAL has no loopback device";
    system_.emplace(runtime_, std::move(*device));
    runtime_.services().add(&*system_);
  }

  AudioSource& load(const std::string& scene) {
    assets_.writeText("scene.json", scene);
    runtime_.LoadSceneNow("scene.json");
    return *runtime_.scene().Find("Speaker")->GetComponent<AudioSource>();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) runtime_.RunFrame(kDt);
  }

  AssetFolder assets_;
  LogSink sink_;
  Runtime runtime_;
  std::optional<AudioSystem> system_;
};

TEST_P(AudioSourceTest, PlayOnAwakeStartsWithTheSceneAndFollowsGameTime) {
  // A looping beep set to play on awake: it sounds from the load on, one game frame of samples per frame.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav", "loop": true})"));
  EXPECT_TRUE(source.isPlaying());
  frames(3);
  EXPECT_EQ(source.timeSamples(), 3 * kFramesPerTick);
  frames(3);
  EXPECT_EQ(source.timeSamples(), 6 * kFramesPerTick - kClipFrames) << "wrapped once";
}

TEST_P(AudioSourceTest, TheFrameHookAndTheSourcesAgreeOnTime) {
  // The app calls Update() once a frame as well: positions must not count that frame twice.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav"})"));
  for (int i = 0; i < 3; ++i) {
    runtime_.RunFrame(kDt);
    system_->Update();
    system_->Update();
  }
  EXPECT_EQ(source.timeSamples(), 3 * kFramesPerTick);
}

TEST_P(AudioSourceTest, AClipThatEndsStopsAndRewinds) {
  // A one-shot beep of five frames plays out and rests at the start.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav"})"));
  frames(4);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), 0);
}

TEST_P(AudioSourceTest, AWarningPausedAndResumedCarriesOnFromWhereItStood) {
  // The timer bar's pattern: pause and remember the position, later set it again and play from there.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav", "playOnAwake": false})"));
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  frames(3);
  source.Pause();
  const int32_t saved = source.timeSamples();
  EXPECT_EQ(saved, 3 * kFramesPerTick);
  frames(10);
  EXPECT_EQ(source.timeSamples(), saved) << "a paused source does not move";
  source.SetTimeSamples(saved);
  source.Play();
  frames(1);
  EXPECT_EQ(source.timeSamples(), saved + kFramesPerTick);
}

TEST_P(AudioSourceTest, APositionSetAfterStopIsWhereTheNextPlayBegins) {
  // Stop rewinds; a position written while stopped is kept for the next Play.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav"})"));
  frames(2);
  source.Stop();
  EXPECT_EQ(source.timeSamples(), 0);
  source.SetTimeSamples(500);
  EXPECT_EQ(source.timeSamples(), 500);
  source.Play();
  frames(1);
  EXPECT_EQ(source.timeSamples(), 500 + kFramesPerTick);
}

TEST_P(AudioSourceTest, DisablingSilencesAndEnablingWithPlayOnAwakeStartsOver) {
  // A source switched off while it plays stops; switched on again it starts from the beginning.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav", "loop": true})"));
  frames(2);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), 0);
  frames(2);
  source.SetEnabled(true);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_EQ(source.timeSamples(), kFramesPerTick);
}

TEST_P(AudioSourceTest, EnablingWithoutPlayOnAwakeStaysQuiet) {
  // Without play-on-awake, switching the source back on does not start it.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav", "playOnAwake": false})"));
  source.Play();
  frames(1);
  source.SetEnabled(false);
  source.SetEnabled(true);
  EXPECT_FALSE(source.isPlaying());
}

TEST_P(AudioSourceTest, DeactivatingTheObjectStopsAndReactivatingPlaysOnAwake) {
  // The object of a playing source is hidden, then shown again.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav"})"));
  frames(2);
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.gameObject().SetActive(true);
  frames(1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), kFramesPerTick);
}

TEST_P(AudioSourceTest, PlayOnADisabledSourceIsIgnoredAndLogged) {
  // A source that a visibility check switched off is asked to play.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav"})", false));
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(sink_.HasLogContaining("Speaker: AudioSource.Play on a disabled source is ignored"));
}

TEST_P(AudioSourceTest, WritingAnotherClipStopsTheSource) {
  // Game code swaps the clip of a playing source, as the praise and knife sounds do, then plays it.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav", "loop": true})"));
  frames(2);
  source.clip = runtime_.assets().Load<AudioClip>("sounds/boop.wav");
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), 0);
  source.Play();
  frames(4);
  EXPECT_TRUE(source.isPlaying()) << "boop is ten frames long";
  EXPECT_EQ(source.timeSamples(), 4 * kFramesPerTick);
}

TEST_P(AudioSourceTest, ACloneHasItsOwnVoice) {
  // A coin-sound template is cloned while the original plays: each runs on its own.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav", "volume": 0.5})"));
  frames(2);
  GameObject* copy = runtime_.scene().Instantiate(source.gameObject().ref(), Vec3{}, Vec3{});
  AudioSource& cloned = *copy->GetComponent<AudioSource>();
  EXPECT_EQ(cloned.volume, 0.5F);
  EXPECT_TRUE(cloned.isPlaying());
  frames(1);
  EXPECT_EQ(cloned.timeSamples(), kFramesPerTick);
  EXPECT_EQ(source.timeSamples(), 3 * kFramesPerTick);
}

TEST_P(AudioSourceTest, PlayCanBeCalledByName) {
  // Buttons and animation events call "Play" through the method table.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/beep.wav", "playOnAwake": false})"));
  EXPECT_TRUE(runtime_.CallMethod(source, "Play"));
  EXPECT_TRUE(source.isPlaying());
}

TEST_P(AudioSourceTest, PlayPauseAndStopAreTraced) {
  // A trace reader can tell which sound played when, and from where.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav", "playOnAwake": false})"));
  source.Play();
  frames(2);
  source.Pause();
  source.Stop();
  EXPECT_EQ(sink_.audio(), (std::vector<std::string>{"play sounds/boop.wav 0", "pause sounds/boop.wav 800",
                                                      "stop sounds/boop.wav 0"}));
}

TEST_P(AudioSourceTest, SourcesFallSilentWhenTheSystemGoesFirst) {
  // The audio service is torn down before the scene: sources stay usable and silent.
  AudioSource& source = load(speakerScene(R"({"clip": "sounds/boop.wav"})"));
  runtime_.services().remove<AudioSystem>();
  system_.reset();
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), 0);
}

TEST_P(AudioSourceTest, SourcesOfOnePathShareOneClip) {
  // Two sources naming the same file decode it once.
  assets_.writeText("scene.json", R"({"objects": [
      {"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/beep.wav"}}]},
      {"name": "B", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/beep.wav"}}]}]})");
  runtime_.LoadSceneNow("scene.json");
  const AudioSource& a = *runtime_.scene().Find("A")->GetComponent<AudioSource>();
  const AudioSource& b = *runtime_.scene().Find("B")->GetComponent<AudioSource>();
  EXPECT_EQ(a.clip.get(), b.clip.get());
  EXPECT_EQ(a.clip->samples(), kClipFrames);
}

TEST_P(AudioSourceTest, AClipWhoseFileComesAfterTheSceneIsSilentUntilItArrives) {
  // A page fetching its sounds after the first frame: a play asked for before the file came stays silent (a
  // cut heard a second late would belong to nothing); the first play after the file came sounds.
  std::filesystem::create_directories(assets_.root() / "later");
  AudioSource& source = load(speakerScene(R"({"clip": "later/beep.wav"})"));
  EXPECT_FALSE(source.isPlaying()) << "played on awake with no sound";
  system_->Update();
  frames(1);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  assets_.write("later/beep.wav", test::wav16(std::vector<std::int16_t>(kClipFrames, 1000), 1, kRate));
  EXPECT_FALSE(source.isPlaying()) << "the voice took the sound before the system did";
  system_->Update();
  EXPECT_EQ(source.clip->samples(), kClipFrames);
  source.Play();
  frames(1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), kFramesPerTick);
}

TEST_P(AudioSourceTest, AClipThatArrivesBrokenStaysSilentAndIsLoggedOnce) {
  std::filesystem::create_directories(assets_.root() / "later");
  AudioSource& source = load(speakerScene(R"({"clip": "later/broken.wav", "playOnAwake": false})"));
  assets_.write("later/broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0});
  system_->Update();
  system_->Update();
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(sink_.LinesContaining("broken.wav: RIFF size says"), 1);
}

TEST_P(AudioSourceTest, AMissingClipOutsideTheLaterFolderFailsTheLoad) {
  // Only the folder named as coming later may be missing: anywhere else a missing sound is a packing fault.
  std::filesystem::create_directories(assets_.root() / "later");
  EXPECT_THROW(load(speakerScene(R"({"clip": "sounds/missing.wav"})")), SceneFileError);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceTest, testing::Values(DeviceKind::Silent, DeviceKind::Loopback),
                         [](const auto& info) { return test::kindName(info.param); });

class AudioSourceScene : public testing::Test {
 protected:
  AudioSourceScene() : runtime_(RuntimeOptions{1, assets_.root()}) {
    runtime_.trace().SetSink(&sink_);
    runtime_.log().SetEchoToStderr(false);
    registerAudio(runtime_);
  }
  ~AudioSourceScene() override { runtime_.Shutdown(); }
  AssetFolder assets_;
  LogSink sink_;
  Runtime runtime_;
};

TEST_F(AudioSourceScene, ABrokenClipFailsTheLoadNamingFileObjectAndField) {
  assets_.writeText("scene.json", speakerScene(R"({"clip": "sounds/broken.wav"})"));
  try {
    runtime_.LoadSceneNow("scene.json");
    FAIL() << "loaded a scene with a broken clip";
  } catch (const SceneFileError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("scene.json"), std::string::npos) << message;
    EXPECT_EQ(error.objectPath(), "Speaker");
    EXPECT_NE(error.field().find("clip"), std::string::npos) << error.field();
    EXPECT_NE(message.find("broken.wav: RIFF size says"), std::string::npos) << message;
  }
}

TEST_F(AudioSourceScene, WithoutAnAudioSystemASourceIsSilentAndSaysSo) {
  assets_.writeText("scene.json", speakerScene(R"({"clip": "sounds/beep.wav"})"));
  runtime_.LoadSceneNow("scene.json");
  AudioSource& source = *runtime_.scene().Find("Speaker")->GetComponent<AudioSource>();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(sink_.HasLogContaining("Speaker: AudioSource has no AudioSystem service; it stays silent"));
}

}  // namespace
}  // namespace orchard
