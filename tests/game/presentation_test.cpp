// The presentation helpers on objects added to the real level scene: timed hiding, the loading
// caption, the sound cues and the sound gate by visibility.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/presentation/auto_deactive.hpp"
#include "game/presentation/check_audio_in_cam.hpp"
#include "game/presentation/deactive_me.hpp"
#include "game/presentation/play_audio.hpp"
#include "game/presentation/play_list_audio.hpp"
#include "game/presentation/random_wow_audio.hpp"
#include "game/presentation/text_loading.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class PresentationScenario : public LevelScene {
 protected:
  void SetUp() override {
    Start();
    Frames(2);
  }
  GameObject& Make(const std::string& name, bool active = true) {
    GameObject* object = runtime().scene().CreateObject(name, &Find("CamShake/Main Camera/Canvas").transform());
    object->SetActive(active);
    return *object;
  }
  AssetRef<AudioClip> Clip(const std::string& name) { return runtime().assets().Load<AudioClip>("sounds/" + name); }
  // A silent source that does not play on its own.
  AudioSource& Source(GameObject& object) {
    AudioSource* source = object.AddComponent<AudioSource>();
    source->playOnAwake = false;
    return *source;
  }
  int FramesOf(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }
};

TEST_F(PresentationScenario, AFlashHidesItselfItsTimeAfterItWasFirstShown) {
  // Default and scene-set times; a second showing while shown neither restarts the time nor keeps the old text.
  for (float seconds : {0.3f, 1.0f}) {
    SCOPED_TRACE(seconds);
    GameObject& flash = Make("Flash", false);
    AutoDeactive* auto_ = flash.AddComponent<AutoDeactive>();
    if (seconds != 0.3f) auto_->timeDeactive = seconds;
    GameObject& message = *runtime().scene().CreateObject("Message", &flash.transform());
    auto_->textShow = message.AddComponent<Text>();

    auto_->textShow->text = "未命中";
    flash.SetActive(true);
    Frames(FramesOf(seconds) / 2);
    auto_->textShow->text = "轰！";
    flash.SetActive(true);
    Frames(FramesOf(seconds) - FramesOf(seconds) / 2 - 1);
    EXPECT_TRUE(flash.activeSelf()) << "one frame before its time";
    Frame();
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_EQ(auto_->textShow->text, "轰！");
  }
}

TEST_F(PresentationScenario, DeactiveMeNowHidesAtOnce) {
  // The cue an animation or a button gives.
  GameObject& object = Make("Cue");
  object.AddComponent<DeactiveMe>()->DeactiveMeNow();
  EXPECT_FALSE(object.activeSelf());
}

TEST_F(PresentationScenario, TheLoadingCaptionCyclesItsDotsAndClosesItsBoxAfterTwoSeconds) {
  // A box with the caption inside, shown at once: the caption keeps its scene text for a second, then
  // steps every second (through the box's closing at 2 s) in a cycle of three.
  GameObject& box = Make("LoadingBox", false);
  GameObject& captionObject = *runtime().scene().CreateObject("Caption", &box.transform());
  Text* caption = captionObject.AddComponent<Text>();
  caption->text = "Loading";
  TextLoading* loading = captionObject.AddComponent<TextLoading>();
  loading->containBox = box;
  box.SetActive(true);

  const std::vector<std::string> expected{"Loading", "加载中..", "加载中...", "加载中.", "加载中.."};
  for (size_t second = 0; second < expected.size(); ++second) {
    EXPECT_EQ(caption->text, expected[second]) << "at " << second << " s";
    if (second == 1) {
      EXPECT_TRUE(box.activeSelf());
    }
    if (second == 2) {
      EXPECT_FALSE(box.activeSelf()) << "closed two seconds after it was shown";
      EXPECT_EQ(LogCount("此处有广告"), 1);
    }
    Frames(60);
  }
  EXPECT_EQ(LogCount("此处有广告"), 1) << "no advert line but the one at the close";
}

TEST_F(PresentationScenario, ShowingTheCaptionAgainWithinItsFirstSecondRestartsOneCycleAndOneClose) {
  // Hidden at 0.5 s and shown again: nothing happens at 1 s or 2 s of the first showing; one step a
  // second and one close, counted from the second showing.
  GameObject& box = Make("LoadingBox");
  GameObject& captionObject = Make("Caption");
  Text* caption = captionObject.AddComponent<Text>();
  TextLoading* loading = captionObject.AddComponent<TextLoading>();
  loading->containBox = box;
  Frames(30);
  captionObject.SetActive(false);
  captionObject.SetActive(true);
  Frames(59);
  EXPECT_EQ(caption->text, "") << "the first showing's step at 1 s was cancelled";
  Frame();
  EXPECT_EQ(caption->text, "加载中..");
  Frames(59);
  EXPECT_TRUE(box.activeSelf()) << "the first showing's close at 2 s was cancelled";
  EXPECT_EQ(caption->text, "加载中..");
  Frame();
  EXPECT_EQ(caption->text, "加载中...");
  Frames(60);
  EXPECT_FALSE(box.activeSelf());
  EXPECT_EQ(caption->text, "加载中.");
  EXPECT_EQ(LogCount("此处有广告"), 1);
}

TEST_F(PresentationScenario, EachSoundCuePlaysAClipOfItsOwnList) {
  // One clip a list always plays that clip; a list of three plays each of them over many cues.
  GameObject& object = Make("Cues");
  AudioSource& source = Source(object);
  PlayListAudio* lists = object.AddComponent<PlayListAudio>();
  lists->audioCreate = {Clip("new_knife.wav")};
  lists->audioGoes = {Clip("knife_throw.wav")};
  lists->audioDone = {Clip("praise_nice.wav"), Clip("praise_great.wav"), Clip("praise_perfect.wav")};
  for (int i = 0; i < 3; ++i) {
    lists->PlayAudioCreate();
    EXPECT_EQ(source.clip.path(), "sounds/new_knife.wav");
    EXPECT_TRUE(source.isPlaying());
    lists->PlayAudioGoes();
    EXPECT_EQ(source.clip.path(), "sounds/knife_throw.wav");
    Frame();
  }
  std::set<std::string> played;
  for (int i = 0; i < 40; ++i) {
    lists->PlayAudioDone();
    played.insert(source.clip.path());
    EXPECT_TRUE(source.isPlaying());
  }
  EXPECT_EQ(played, (std::set<std::string>{"sounds/praise_nice.wav", "sounds/praise_great.wav",
                                           "sounds/praise_perfect.wav"}));
}

TEST_F(PresentationScenario, APlayCueRestartsItsSourceFromTheStart) {
  // The source has played for half a second; the cue starts it again at sample 0.
  GameObject& speaker = Make("Speaker");
  AudioSource& source = Source(speaker);
  source.clip = Clip("knife_idle_hum.wav");
  PlayAudio* cue = Make("Cue").AddComponent<PlayAudio>();
  cue->myAudio = speaker;
  source.Play();
  Frames(30);
  ASSERT_GT(source.timeSamples(), 0);
  cue->CallPlayAudio();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.timeSamples(), 0);
}

TEST_F(PresentationScenario, ThePraiseCheckPlaysAPraiseSoundAfterItsRunOfThrows) {
  // Modules.playWow carries RandomWowAudio: the timePlayWow-th successful throw in a row sounds it.
  GameObject& praise = Make("PlayWow");
  AudioSource& source = Source(praise);
  praise.AddComponent<RandomWowAudio>()->listAudioWow = {Clip("praise_awesome.wav")};
  Modules::playWow = praise;
  for (int i = 1; i < Modules::timePlayWow; ++i) Modules::CheckPlayWow(runtime(), false);
  EXPECT_FALSE(source.isPlaying());
  Modules::CheckPlayWow(runtime(), false);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip.path(), "sounds/praise_awesome.wav");
}

TEST_F(PresentationScenario, AnEmptyClipListIsASceneFaultThatPlaysNothing) {
  // Logged with the object's path and the list's name; the source keeps its clip and stays quiet.
  ExpectError("CamShake/Main Camera/Canvas/Cues: RandomWowAudio.listAudioWow: the clip list is empty; nothing plays");
  GameObject& object = Make("Cues");
  AudioSource& source = Source(object);
  source.clip = Clip("coin.wav");
  object.AddComponent<RandomWowAudio>()->CallPlay();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.clip.path(), "sounds/coin.wav");
  EXPECT_EQ(LogCount("CamShake/Main Camera/Canvas/Cues: RandomWowAudio.listAudioWow: the clip list is empty; "
                     "nothing plays"),
            1);
}

TEST_F(PresentationScenario, ASpritesSoundIsOnOnlyWhileTheSpriteIsInView) {
  // A humming sprite goes off screen and comes back: its source follows within a frame each way and
  // sounds again by its own play-on-awake; a gate with no source does nothing.
  GameObject& hummer = *runtime().scene().CreateObject("Hummer");
  hummer.AddComponent<SpriteRenderer>()->sprite = runtime().assets().Load<Sprite>("art/fruits/apple.svg");
  AudioSource* hum = hummer.AddComponent<AudioSource>();
  hum->clip = Clip("knife_idle_hum.wav");
  hum->loop = true;
  hummer.AddComponent<CheckAudioInCam>()->myAudio = hum;
  GameObject& silent = *runtime().scene().CreateObject("Silent");
  silent.AddComponent<SpriteRenderer>()->sprite = runtime().assets().Load<Sprite>("art/fruits/apple.svg");
  silent.AddComponent<CheckAudioInCam>();
  Frame();
  ExpectSoundFollowsView(hummer, *hum, {0, 0, 0});
}

}  // namespace
}  // namespace orchard
