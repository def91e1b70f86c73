/*
 * Plays the game by itself from a hook in the input phase of each frame. Feed first deals with
 * open panels, clicking through them one at a time; only when none is waiting does it consider a
 * tap, which must pass the game's own tap rule and, when Playable is not 0, a forecast of the
 * knife's flight. The forecast collects the ring's fruits and bombs, estimates their motion, and
 * asks ThrowCutsAndSparesBombs for a verdict. Sightings, the last tap time and the last click time
 * carry over between frames, so Feed depends on what earlier frames saw.
 */
#include "game/autoplay/autoplay.hpp"

#include <memory>

#include "game/autoplay/flight_line.hpp"
#include "game/play/coins/coin_script.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/knife/tap_rule.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/wallet.hpp"
#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/ui/ui_events.hpp"

namespace orchard {

namespace {

// A press there lands on the play area, clear of the panels' buttons.
constexpr Vec2 kTapPoint{540, 1650};
// One timer serves all panels, so two different buttons are also at least this many seconds apart.
constexpr float kClickInterval = 0.5f;
// Seconds without a safe throw after which a throw that cuts a fruit is taken whatever bombs it meets
// (bombs flying with the fruits of a toss ring can leave no safe moment).
constexpr float kPatienceSeconds = 8;
constexpr float kThrowForce = 1300;
constexpr float kPhysicsStep = 0.02f;
constexpr float kFallbackRadius = 0.3f;

// Uses the larger axis of the scale without its sign: radius 0.5 at scale (-2, 1) gives 1.0. A
// target without a circle collider gets the fallback radius.
float RadiusOf(const GameObject& target) {
  if (const auto* circle = target.GetComponent<CircleCollider2D>()) {
    const Vec3 scale = target.transform().lossyScale();
    return circle->radius * std::max(std::abs(scale.x), std::abs(scale.y));
  }
  return kFallbackRadius;
}

bool CollidesNow(const GameObject& target) {
  const Collider2D* collider = target.GetComponent<Collider2D>();
  return collider && collider->enabled();
}

struct SeenTarget {
  const GameObject* object;
  FlightTarget flight;
};

// Walks the tree below a transform and appends what the knife could hit. An inactive object ends
// its whole branch, while a target with its collider off is skipped but its children are still
// visited. Every entry gets the same centre and spin, those of the ring.
void CollectTargets(const Transform& at, Vec2 centre, float degreesPerSecond, std::vector<SeenTarget>& out) {
  const GameObject& object = at.gameObject();
  if (!object.activeInHierarchy()) return;
  const bool fruit = object.tag == "Fruits";
  const bool bomb = object.tag == "Boom" || object.tag == "BoomGold";
  if ((fruit || bomb) && CollidesNow(object)) {
    const Vec3 p = at.position();
    out.push_back({&object, {{p.x, p.y}, RadiusOf(object), bomb, centre, degreesPerSecond, {}}});
  }
  for (const Transform* child : at.children()) CollectTargets(*child, centre, degreesPerSecond, out);
}

}  // namespace

// True means the panel is open and this frame belongs to it, even if no click was made because the
// interval has not passed or the button is known to be stuck. False means the panel is not open
// and the caller may look further.
bool Autoplay::ClickWayOn(ObjectRef panel, const char* button) {
  GameObject* open = panel.get();
  if (!open || !open->activeInHierarchy()) return false;
  const std::string path = open->path() + "/" + button;
  if (runtime_.time().now() < nextClickAt_ || stuckAt_ == path) return true;
  nextClickAt_ = runtime_.time().now() + Time::TicksFromDelay(kClickInterval);
  UiEvents* ui = runtime_.services().get<UiEvents>();
  try {
    if (!ui) throw std::runtime_error("the run has no UI module");
    ui->Click(path);
  } catch (const std::exception& error) {
    // Remembering the path keeps a failing button from being clicked and logged again every frame.
    // A run without UiEvents ends here too.
    stuckAt_ = path;
    runtime_.log().Error("autoplay: cannot click " + path + ": " + error.what());
    return true;
  }
  if (open->activeInHierarchy() && !open->markedForDestroy()) {
    stuckAt_ = path;
    runtime_.log().Error("autoplay: " + path + " left its panel open; autoplay waits");
  }
  return true;
}

// The checks stop at the first open panel, so their order is the order in which panels are dealt
// with.
bool Autoplay::AnswerRoundEnd(const GameManager& gm) {
  // The boxes a round end opens lie over its panels: they are closed first.
  if (ClickWayOn(Modules::interPopupBox, "Close") || ClickWayOn(Modules::boxCocktail, "Close") ||
      ClickWayOn(gm.boxShopCoin, "Close"))
    return true;
  for (const IndexLevelFruitsList* kinds : {&Modules::listIndexFruits, &Modules::listIndexBooms})
    for (const IndexLevelFruits& kind : *kinds)
      if (ClickWayOn(kind.boxShow, "Close")) return true;
  // A knife the coins cover is what a player would buy.
  if (const CoinScript* counter = OptionalObjectOfType<CoinScript>(runtime_.scene()))
    if (ClickWayOn(counter->boxBuyKnife, "Buy")) return true;
  const bool coinsCoverRevive = Wallet(runtime_).Covers(Wallet::RevivePrice());
  if (ClickWayOn(gm.GameOver, coinsCoverRevive ? "ReviveCoin" : "NoThanks")) return true;
  // The level's coins are watched into the counter before going on.
  const bool coinsPouring = runtime_.scene().Find("Drink") || runtime_.scene().FindWithTag("Coin");
  GameObject* levelComplete = gm.LevComp.get();
  // Never cleared here: KnifeWouldCut aims at bombs only after this has been seen once.
  if (levelComplete && levelComplete->activeInHierarchy()) sawLevelComplete_ = true;
  if (levelComplete && levelComplete->activeInHierarchy() && coinsPouring) return true;
  return ClickWayOn(gm.LevComp, "NextLevel");
}

// Velocity from two looks: a target that moved 0.1 units in 0.05 seconds drifts at 2 units per
// second. It is zero for a target not seen last time, or when no time has passed.
Vec2 Autoplay::DriftOf(const GameObject& target, Vec2 position) const {
  const double seconds = Time::SecondsFromTicks(runtime_.time().now() - lastSightedAt_);
  if (seconds <= 0) return {};
  for (const Sighting& seen : lastSightings_)
    if (seen.target.get() == &target) return (position - seen.position) * static_cast<float>(1 / seconds);
  return {};
}

bool Autoplay::KnifeWouldCut() {
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(runtime_.scene());
  const GameManager* gm = OptionalObjectOfType<GameManager>(runtime_.scene());
  if (!knife || !gm) return false;
  const GameObject* ring = gm->activeFruitCont.get();
  if (!ring || !ring->activeInHierarchy()) return false;
  const Rigidbody2D* ringBody = ring->GetComponent<Rigidbody2D>();
  const Vec3 centre = ring->transform().position();
  std::vector<SeenTarget> seen;
  CollectTargets(ring->transform(), {centre.x, centre.y}, ringBody ? ringBody->angularVelocity() : 0.0f, seen);
  std::vector<FlightTarget> targets;
  sightings_.clear();
  // A player kept waiting for a safe throw takes the risk of a bomb in the end.
  const bool risky = runtime_.time().now() - lastTapAt_ > Time::TicksFromDelay(kPatienceSeconds);
  // Aiming at bombs, a line that cuts a bomb is taken first.
  std::vector<FlightTarget> bombs;
  for (SeenTarget& target : seen) {
    // A ring without a body of its own does not turn: its targets ride their slots' animations.
    if (!ringBody) target.flight.velocity = DriftOf(*target.object, target.flight.position);
    // Recorded for every target, including bombs skipped below, so that the next look can measure
    // each one's drift.
    sightings_.push_back({target.object, target.flight.position});
    if (target.flight.bomb && aimsAtBombs_ && sawLevelComplete_) {
      // The copy is marked as no bomb, so the flight test counts it as something to cut.
      bombs.push_back(target.flight);
      bombs.back().bomb = false;
    }
    // Leaving bombs out removes them as obstacles, but the throw must still cut a fruit.
    if (risky && target.flight.bomb) continue;
    targets.push_back(target.flight);
  }
  // Has to come after the loop: DriftOf compares with the previous look, which this replaces.
  lastSightings_.swap(sightings_);
  lastSightedAt_ = runtime_.time().now();
  const Rigidbody2D* body = knife->GetComponent<Rigidbody2D>();
  const float mass = body && body->mass > 0 ? body->mass : 1.0f;
  const Vec3 from = knife->transform().position();
  KnifeFlight flight;
  flight.start = {from.x, from.y};
  // Force times one physics step over mass: 1300 * 0.02 / 1 = 26 units per second, or 13 for mass
  // 2.
  flight.speed = kThrowForce * kPhysicsStep / mass;
  flight.halfWidth = 0.1f;
  flight.bombMargin = 0.25f;
  flight.fruitInset = 0.15f;
  // The bomb list holds no fruits and nothing marked as a bomb. If no bomb would be cut, the
  // ordinary test decides.
  return (!bombs.empty() && ThrowCutsAndSparesBombs(flight, bombs)) || ThrowCutsAndSparesBombs(flight, targets);
}

void Autoplay::Feed(InputState& input) {
  const GameManager* gm = OptionalObjectOfType<GameManager>(runtime_.scene());
  if (!gm) return;
  if (AnswerRoundEnd(*gm)) return;
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(runtime_.scene());
  if (!knife || RefusalOfTap(*knife) != TapRefusal::None) return;
  // With Playable at 0 the tap goes out without any forecast.
  if (knife->Playable != 0 && !KnifeWouldCut()) return;
  input.PressPointer(kTapPoint);
  input.ReleasePointer(kTapPoint);
  // Every tap restarts the wait for a safe throw, also one made while Playable is 0.
  lastTapAt_ = runtime_.time().now();
  ++taps_;
}

void AddAutoplay(AppSession& session, bool aimsAtBombs) {
  auto autoplay = std::make_shared<Autoplay>(session.runtime(), aimsAtBombs);
  InputState& input = session.input();
  session.hooks().Add(FramePhase::Input, [autoplay = autoplay.get(), &input](double) { autoplay->Feed(input); });
  session.KeepUntilShutdown(autoplay);
}

}  // namespace orchard
