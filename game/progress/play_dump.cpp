/*
 * Registers two JSON snapshots of the running game with the runtime. The callback for "play" looks
 * up the level controller once per dump and hands that one pointer to the level, lives and timer
 * helpers, while the knife has its own lookup. Each helper accepts null, so a dump taken outside a
 * level still carries all four keys.
 */
#include "game/progress/play_dump.hpp"

#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/slider.hpp"

namespace orchard {

namespace {

nlohmann::json LevelScreenDump(GameManager* gm) {
  if (!gm) return nullptr;
  const Slider* bar = gm->LevelSlider.get();
  const SpriteRenderer* background = gm->background.get();
  // The target and the shown value differ while GameManager::Update eases the bar: at level 1 with
  // xSpeed 1, one fruit moves SliderValue from 0 to 0.1, and a 1/60 s frame then brings the bar to
  // about 0.017.
  return {{"ScoreCount", gm->ScoreCount},
          {"SliderValue", gm->SliderValue},
          {"barShown", bar ? nlohmann::json(bar->value()) : nlohmann::json(nullptr)},
          // The picture's asset path: which list the background was drawn from shows in its name.
          {"background", background ? nlohmann::json(background->sprite.path()) : nlohmann::json(nullptr)}};
}

nlohmann::json Knife(KnifeScript* knife) {
  if (!knife) return nullptr;
  return {{"path", knife->gameObject().path()}, {"Playable", knife->Playable}, {"cantPlay", knife->cantPlay}};
}

nlohmann::json Lives(GameManager* gm) {
  LifeController* lives = gm && gm->lifeControl ? gm->lifeControl->GetComponent<LifeController>() : nullptr;
  if (!lives) return nullptr;
  return {{"maxLife", lives->maxLife},
          {"indexNow", lives->indexNow},
          {"icons", lives->transform().childCount()},
          {"gameOver", lives->CheckGameOver()}};
}

nlohmann::json Timer(GameManager* gm) {
  TimerController* timer = gm && gm->barTimer ? gm->barTimer->GetComponent<TimerController>() : nullptr;
  if (!timer) return nullptr;
  return {{"timeRun", timer->timeRun}, {"timeStart", timer->timeStart}, {"playAudio", timer->playAudio}};
}

}  // namespace

void AddPlayDumpSections(Runtime& runtime) {
  runtime.AddDumpSection("Modules", [] { return Modules::Dump(); });
  // Only the runtime is captured. A captured GameManager pointer would dangle once its scene is
  // gone.
  runtime.AddDumpSection("play", [&runtime] {
    GameManager* gm = OptionalObjectOfType<GameManager>(runtime.scene());
    return nlohmann::json{{"level", LevelScreenDump(gm)},
                          {"knife", Knife(OptionalObjectOfType<KnifeScript>(runtime.scene()))},
                          {"lives", Lives(gm)},
                          {"timer", Timer(gm)}};
  });
}

}  // namespace orchard
