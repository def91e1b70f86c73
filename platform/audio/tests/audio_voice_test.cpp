/*
 * Holds voices on a silent and on a loopback output to one set of rules for playing, pausing,
 * stopping, looping, positions and clip changes. A table of scenarios is run step by step against
 * a fresh device and voice, where time moves only when the device is advanced, and the end state
 * is compared. Further tests cover what a single voice cannot show: several voices at once, a
 * voice outliving its device object, running out of sources, the master gain and the choice of the
 * default device. Loopback cases are skipped where OpenAL has no loopback device.
 */
#include "platform/audio/audio_voice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "test_devices.hpp"

namespace orchard {
namespace {

// Device and clips share this rate, so advancing n / kRate seconds moves a voice by n clip frames.
// A sixtieth of a second is 367.5 frames, which makes fractional positions matter.
constexpr int kRate = 22050;
constexpr int kClipFrames = 1000;

// Samples alternate between 8000 and -8000, about a quarter of full scale, so the clip is clearly
// not silence when the mixed peak is measured. It is mono, so one sample is one frame.
std::shared_ptr<const AudioClip> toneClip(int frames = kClipFrames) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(i % 2 == 0 ? 8000 : -8000);
  return std::make_shared<const AudioClip>("tone.wav", kRate, 1, std::move(pcm));
}

using test::DeviceKind;
using test::kindName;

struct DeviceUnderTest {
  std::optional<AudioDevice> device;
  std::vector<std::string> log;

  explicit DeviceUnderTest(DeviceKind kind) {
    // Opened in the constructor body because the callback writes to log, which is declared after
    // device and does not exist yet while device is being initialised. The callback keeps this, so
    // the object must stay where it was built.
    device = test::openDevice(kind, kRate, [this](const std::string& line) { log.push_back(line); });
  }
};

// One step of a scenario, applied to a voice playing toneClip() from frame 0 and stopped.
struct Step {
  enum Op { Play, Pause, Stop, Advance, SetPosition, SetLoop, ReplaceClip, RemoveClip } op;
  // The length to move for Advance and the target frame for SetPosition; the other steps ignore
  // it.
  int frames = 0;
};

Step play() { return {Step::Play}; }
Step pause() { return {Step::Pause}; }
Step stop() { return {Step::Stop}; }
Step advance(int frames) { return {Step::Advance, frames}; }
Step setPosition(int frame) { return {Step::SetPosition, frame}; }
Step loop() { return {Step::SetLoop}; }
Step replaceClip() { return {Step::ReplaceClip}; }
Step removeClip() { return {Step::RemoveClip}; }

// The steps to run, then whether the voice must be playing and at which frame it must stand after
// the last one.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  bool playing;
  int position;
};

// GoogleTest finds this by argument lookup and prints the scenario's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// Advance is the one step that goes to the device; the rest act on the voice and take no game
// time.
void apply(const Step& step, AudioDevice& device, AudioVoice& voice) {
  switch (step.op) {
    case Step::Play: voice.play(); break;
    case Step::Pause: voice.pause(); break;
    case Step::Stop: voice.stop(); break;
    // Turns frames into seconds, which the output multiplies by the clip's rate again. That round
    // trip can land a hair below the whole frame, which the silent voice absorbs with a small
    // tolerance before rounding down.
    case Step::Advance: device.advance(static_cast<double>(step.frames) / kRate); break;
    case Step::SetPosition: voice.setSamplePosition(step.frames); break;
    case Step::SetLoop: voice.setLoop(true); break;
    // A new clip object with the same samples, so the reset comes from the assignment and not from
    // a different length.
    case Step::ReplaceClip: voice.setClip(toneClip()); break;
    case Step::RemoveClip: voice.setClip(nullptr); break;
  }
}

// Expected positions follow from the 1000-frame clip: a loop advanced by 1250 stands at 1250 -
// 1000 = 250, one advanced by 3007 at 7, and a position of 5000 is clamped to the last frame, 999.
// A voice that reaches its end without looping rests at 0, however far the step overshoots.
const std::vector<Scenario> kScenarios = {
    {"PlayingAdvancesWithGameTime", {play(), advance(300)}, true, 300},
    {"PauseKeepsThePosition", {play(), advance(300), pause(), advance(200)}, false, 300},
    {"PlayAfterPauseResumes", {play(), advance(300), pause(), advance(200), play(), advance(100)}, true, 400},
    {"StopResetsToZero", {play(), advance(300), stop()}, false, 0},
    {"NaturalEndResetsToZero", {play(), advance(kClipFrames)}, false, 0},
    {"NaturalEndOvershootResetsToZero", {play(), advance(1200)}, false, 0},
    {"PlayAfterTheEndStartsOver", {play(), advance(kClipFrames), play(), advance(10)}, true, 10},
    {"LoopWrapsAndKeepsPlaying", {loop(), play(), advance(1250)}, true, 250},
    {"LoopWrapsManyTimes", {loop(), play(), advance(3 * kClipFrames + 7)}, true, 7},
    {"PositionSetWhileStoppedIsKept", {setPosition(700)}, false, 700},
    {"PlayStartsAtPositionSetWhileStopped", {setPosition(700), play(), advance(100)}, true, 800},
    {"PositionSetAfterStopIsKept", {play(), advance(300), stop(), setPosition(600), play(), advance(5)}, true, 605},
    {"PositionSetWhilePausedIsKept", {play(), advance(300), pause(), setPosition(50)}, false, 50},
    {"PlayResumesAtPositionSetWhilePaused", {play(), advance(300), pause(), setPosition(50), play(), advance(100)}, true,
     150},
    {"PositionSetWhilePlayingJumps", {play(), advance(100), setPosition(600), advance(100)}, true, 700},
    {"JumpNearTheEndThenEnds", {play(), setPosition(990), advance(20)}, false, 0},
    {"PlayOnAPlayingVoiceRestarts", {play(), advance(300), play()}, true, 0},
    {"RestartedVoiceRunsOnFromZero", {play(), advance(300), play(), advance(10)}, true, 10},
    {"PauseOnAStoppedVoiceKeepsItStopped", {setPosition(400), pause(), advance(100)}, false, 400},
    {"StopForgetsAPositionSetWhileStopped", {setPosition(400), stop(), play(), advance(10)}, true, 10},
    {"AssigningAClipStops", {play(), advance(300), replaceClip()}, false, 0},
    {"AssigningAClipForgetsAPendingPosition", {setPosition(400), replaceClip(), play(), advance(10)}, true, 10},
    {"PlayWithoutAClipDoesNothing", {removeClip(), play(), advance(10)}, false, 0},
    {"PositionIsClampedIntoTheClip", {setPosition(5000)}, false, kClipFrames - 1},
    {"NegativePositionIsClampedToZero", {setPosition(-5)}, false, 0},
    {"PositionWithoutAClipIsZero", {removeClip(), setPosition(10)}, false, 0},
};

class AudioVoiceRules : public testing::TestWithParam<std::tuple<DeviceKind, Scenario>> {};

TEST_P(AudioVoiceRules, EndInTheExpectedState) {
  const auto& [kind, scenario] = GetParam();
  DeviceUnderTest under(kind);
  if (!under.device) GTEST_SKIP() << "this OpenAL has no loopback device";
  // Declared after the device holder, so the voice is destroyed first.
  AudioVoice voice(*under.device);
  voice.setClip(toneClip());
  for (const Step& step : scenario.steps) apply(step, *under.device, voice);
  EXPECT_EQ(voice.isPlaying(), scenario.playing);
  EXPECT_EQ(voice.samplePosition(), scenario.position);
}

INSTANTIATE_TEST_SUITE_P(Table, AudioVoiceRules,
                         testing::Combine(testing::Values(DeviceKind::Silent, DeviceKind::Loopback),
                                          testing::ValuesIn(kScenarios)),
                         [](const auto& info) {
                           // GoogleTest needs unique test names made of letters, digits and
                           // underscores, so scenario names must keep to that too.
                           return kindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

class AudioVoiceOnDevice : public testing::TestWithParam<DeviceKind> {
 protected:
  void SetUp() override {
    under_.emplace(GetParam());
    // Skipping in SetUp keeps the test body from running, so device() may dereference the optional
    // without a check.
    if (!under_->device) GTEST_SKIP() << "this OpenAL has no loopback device";
  }
  AudioDevice& device() { return *under_->device; }
  // Optional so that a test can drop the device early by resetting it.
  std::optional<DeviceUnderTest> under_;
};

TEST_P(AudioVoiceOnDevice, SixtyFramesOfASixtiethMoveOneSecondWithoutDrift) {
  AudioVoice voice(device());
  voice.setClip(toneClip());
  voice.setLoop(true);
  voice.play();
  // Sixty steps of 367.5 frames make 22050, which is 50 past the last wrap. Dropping the half
  // frame at each step would give 22020 and a position of 20.
  for (int frame = 0; frame < 60; ++frame) device().advance(1.0 / 60.0);
  EXPECT_EQ(voice.samplePosition(), kRate % kClipFrames);
  EXPECT_TRUE(voice.isPlaying());
}

TEST_P(AudioVoiceOnDevice, VoicesAdvanceIndependently) {
  AudioVoice first(device());
  AudioVoice second(device());
  first.setClip(toneClip());
  second.setClip(toneClip(4000));
  first.play();
  device().advance(200.0 / kRate);
  second.play();
  // The first voice has now moved 200 + 900 = 1100 frames and passed its end at 1000. The second
  // missed the first 200 and has a 4000-frame clip, so it is still running at 900.
  device().advance(900.0 / kRate);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_EQ(second.samplePosition(), 900);
}

TEST_P(AudioVoiceOnDevice, VoiceKeepsWorkingAfterTheDeviceObjectIsGone) {
  auto voice = std::make_unique<AudioVoice>(device());
  voice->setClip(toneClip());
  voice->play();
  // Taken before the reset, because afterwards it is the test's only way to move time on.
  const std::shared_ptr<AudioOutput> output = device().output();
  under_.reset();
  output->advance(100.0 / kRate);
  EXPECT_EQ(voice->samplePosition(), 100);
  voice.reset();  // the last holder closes the device here
}

TEST_P(AudioVoiceOnDevice, VolumeIsClampedToTheUnitRange) {
  AudioVoice voice(device());
  voice.setVolume(2.5F);
  EXPECT_EQ(voice.volume(), 1.0F);
  voice.setVolume(-1.0F);
  EXPECT_EQ(voice.volume(), 0.0F);
}

TEST_P(AudioVoiceOnDevice, LogsWhichOutputRuns) {
  ASSERT_EQ(under_->log.size(), 1U);
  EXPECT_EQ(under_->log[0], "audio: " + device().description());
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioVoiceOnDevice, testing::Values(DeviceKind::Silent, DeviceKind::Loopback),
                         [](const auto& info) { return kindName(info.param); });

TEST(AudioVoiceLoopback, VoicesBeyondOpenAlsSourcesRunSilentlyOnTheSameRules) {
  std::vector<std::string> log;
  std::optional<AudioDevice> device = test::openDevice(DeviceKind::Loopback, kRate, [&](const std::string& line) {
    log.push_back(line);
  });
  if (!device) GTEST_SKIP() << "this OpenAL has no loopback device";
  std::vector<std::unique_ptr<AudioVoice>> voices;
  // With 256 sources, 44 of these voices have to run silently, and nothing below tells them apart.
  for (int i = 0; i < 300; ++i) {  // OpenAL Soft gives 256 sources by default
    voices.push_back(std::make_unique<AudioVoice>(*device));
    voices.back()->setClip(toneClip());
    voices.back()->play();
  }
  device->advance(300.0 / kRate);
  for (const auto& voice : voices) EXPECT_EQ(voice->samplePosition(), 300);
  // One line in all, not one for each voice that found no source.
  EXPECT_EQ(std::count(log.begin(), log.end(), "audio: OpenAL has no source left; further sounds are silent"), 1);
}

TEST(AudioVoiceLoopback, AMasterGainOfZeroMixesSilenceAndOneBringsTheSoundBack) {
  std::optional<AudioDevice> device = test::openDevice(DeviceKind::Loopback, kRate, [](const std::string&) {});
  if (!device) GTEST_SKIP() << "this OpenAL has no loopback device";
  AudioVoice voice(*device);
  voice.setClip(toneClip());
  // The three rounds below move about 16500 frames, so without looping the 1000-frame clip would
  // end in the first.
  voice.setLoop(true);
  voice.play();
  // The first round proves that the tone can be heard at all, without which the silence in the
  // second would prove nothing. The third shows that a gain of zero can be undone.
  for (const float gain : {1.0f, 0.0f, 1.0f}) {
    SCOPED_TRACE(gain);
    device->setMasterGain(gain);
    // OpenAL fades a gain change in rather than click: a quarter of a second later it is all at the new gain.
    for (int frame = 0; frame < 15; ++frame) device->advance(1.0 / 60.0);
    if (gain == 0.0f)
      EXPECT_LE(device->mixedPeak(), 1.0f / 32768) << "at most the last bit of 16-bit sound (the mixer's dither)";
    else
      EXPECT_GT(device->mixedPeak(), 0.05f);
    EXPECT_TRUE(voice.isPlaying()) << "silence keeps the voice playing on game time";
  }
}

TEST(AudioDeviceDefault, NullDriverMeansSilenceNotAnError) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  std::vector<std::string> log;
  AudioDevice device = AudioDevice::openDefault([&](const std::string& line) { log.push_back(line); });
  ::unsetenv("ALSOFT_DRIVERS");
  EXPECT_EQ(device.kind(), AudioDevice::Kind::Silent);
  EXPECT_EQ(log, std::vector<std::string>{"audio: silent (ALSOFT_DRIVERS=null)"});
  AudioVoice voice(device);
  voice.setClip(toneClip());
  voice.play();
  device.advance(0.01);
  // 0.01 s at 22050 Hz is 220.5 frames, and the position is rounded down.
  EXPECT_EQ(voice.samplePosition(), 220);
}

TEST(AudioDeviceDefault, OpensAnOutputOrFallsBackToSilence) {
  std::vector<std::string> log;
  AudioDevice device = AudioDevice::openDefault([&](const std::string& line) { log.push_back(line); });
  // Whether the machine has a sound device is left open: both a real output and silence pass.
  EXPECT_NE(device.kind(), AudioDevice::Kind::Loopback);
  ASSERT_FALSE(log.empty());
  // Only the last line is compared, since other lines may come before it.
  EXPECT_EQ(log.back(), "audio: " + device.description());
}

}  // namespace
}  // namespace orchard
