/*
 * Hands the game's component types to a registry, each paired with the string it is registered
 * under. In each entry that string matches the type's C++ name. No result of a call is kept and no
 * later line reads one, so the code carries nothing from entry to entry. A new component type
 * needs its declaration among the includes and an add line here.
 */
#include "game/app/register.hpp"

#include "game/bridges/android_tool.hpp"
#include "game/bridges/facebook_controller.hpp"
#include "game/bridges/ga_controller.hpp"
#include "game/play/bonus/x_speed_controller.hpp"
#include "game/play/coins/balance_text.hpp"
#include "game/play/coins/coin_script.hpp"
#include "game/play/coins/random_drink_sprite.hpp"
#include "game/play/fruits/fruit_blast_script.hpp"
#include "game/play/fruits/fruit_cutted.hpp"
#include "game/play/fruits/random_fruits.hpp"
#include "game/play/fruits/ring_layout.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/held_sound.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/play/lives/toss_controller.hpp"
#include "game/play/mixer/mixer_script.hpp"
#include "game/play/motion/random_rotation.hpp"
#include "game/play/motion/rotate_weapon.hpp"
#include "game/play/motion/trignometric_motions.hpp"
#include "game/presentation/auto_deactive.hpp"
#include "game/presentation/check_audio_in_cam.hpp"
#include "game/presentation/deactive_me.hpp"
#include "game/presentation/device_settings.hpp"
#include "game/presentation/play_audio.hpp"
#include "game/presentation/play_list_audio.hpp"
#include "game/presentation/random_wow_audio.hpp"
#include "game/presentation/text_loading.hpp"
#include "game/progress/button_manager.hpp"
#include "game/progress/coin_shop.hpp"
#include "game/progress/round_end_reason.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/knife_sel.hpp"
#include "game/progress/box_sequence.hpp"
#include "game/play/round/modal_panel.hpp"
#include "game/progress/unlock_pictures.hpp"
#include "game/ranking/avatar_choose.hpp"
#include "game/ranking/get_infor_top1.hpp"
#include "game/ranking/lead_board.hpp"
#include "game/ranking/mine_rank_controller.hpp"
#include "game/state/modules.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

// Adds to the registry the caller passes in and keeps no state of its own. The type is a template
// argument, which the compiler checks, while the string is plain text, which it does not: a
// misspelt string still builds, and the type is then registered under the wrong name. Renaming a
// class therefore means checking its string as well.
void registerGameComponents(ComponentRegistry& registry) {
  // Game state, level screen, knife, lives, timer and toss.
  registry.add<Modules>("Modules");
  registry.add<GameManager>("GameManager");
  registry.add<ModalPanel>("ModalPanel");
  registry.add<BoxSequence>("BoxSequence");
  registry.add<KnifeScript>("KnifeScript");
  registry.add<LifeController>("LifeController");
  registry.add<TimerController>("TimerController");
  registry.add<HeldSound>("HeldSound");
  registry.add<TossController>("TossController");

  // Fruits and cuts, the mixer and ring clear, ring motion.
  registry.add<FruitBlastScript>("FruitBlastScript");
  registry.add<FruitCutted>("FruitCutted");
  registry.add<RandomFruits>("RandomFruits");
  // FruitGenerator, StorePos and ExecuteInEdit have no include named after them. Their
  // declarations arrive through other headers above, so an include that looks unused may still be
  // needed here.
  registry.add<FruitGenerator>("FruitGenerator");
  registry.add<StorePos>("StorePos");
  registry.add<ExecuteInEdit>("ExecuteInEdit");
  // This entry alone passes options; the others leave that argument at its default. The designated
  // initialiser sets just dump, so further fields keep their own defaults.
  registry.add<MixerScript>("MixerScript", {.dump = true});
  registry.add<RandomRotation>("RandomRotation");
  // The spelling Trignometric runs through the header name, the four types and their strings.
  // Correcting it in a string alone would change the name the type is registered under and leave
  // the class as it was.
  registry.add<TrignometricMovement>("TrignometricMovement");
  registry.add<TrignometricTanMovement>("TrignometricTanMovement");
  registry.add<TrignometricRotation>("TrignometricRotation");
  registry.add<TrignometricScale>("TrignometricScale");
  registry.add<RotateWeapon>("RotateWeapon");

  // Round ends, unlocks, the knife shop and coins, the speed bonus.
  registry.add<ButtonManager>("ButtonManager");
  registry.add<KnifeSel>("KnifeSel");
  registry.add<KnifeSelDeactive>("KnifeSelDeactive");
  registry.add<ProductButton>("ProductButton");
  registry.add<CoinShopClick>("CoinShopClick");
  registry.add<CoinShopTitle>("CoinShopTitle");
  registry.add<RoundEndReason>("RoundEndReason");
  registry.add<TestCoin>("TestCoin");
  registry.add<ChangeBadge>("ChangeBadge");
  registry.add<RandomCocktail>("RandomCocktail");
  registry.add<XSpeedController>("XSpeedController");
  registry.add<CoinScript>("CoinScript");
  registry.add<BalanceText>("BalanceText");
  registry.add<RandomDrinkSprite>("RandomDrinkSprite");
  registry.add<CoinDestroy>("CoinDestroy");

  // The host bridge.
  registry.add<AndroidTool>("AndroidTool");

  // Presentation helpers: timed hiding, the loading caption, sounds.
  registry.add<AutoDeactive>("AutoDeactive");
  registry.add<DeactiveMe>("DeactiveMe");
  registry.add<TextLoading>("TextLoading");
  registry.add<PlayAudio>("PlayAudio");
  registry.add<DeviceSettings>("DeviceSettings");
  registry.add<PlayListAudio>("PlayListAudio");
  registry.add<RandomWowAudio>("RandomWowAudio");
  registry.add<CheckAudioInCam>("CheckAudioInCam");

  // Social network and analytics.
  registry.add<FacebookController>("FacebookController");
  registry.add<GAController>("GAController");

  // The world ranking: leaderboard, rank widgets, avatar cells.
  registry.add<LeadBoard>("LeadBoard");
  registry.add<MineRankController>("MineRankController");
  registry.add<GetInforTop1>("GetInforTop1");
  registry.add<AvatarChoose>("AvatarChoose");
}

}  // namespace orchard
