/*
 * Builds, updates and removes the object tree that stands in for an advert or a service page. The
 * constructor makes the root and hands it to build, which lays out either a bottom strip or a
 * backdrop with a panel. Button clicks travel by name to the DesktopHostButtons on the root, which
 * forwards them to the host. Later calls reach the tree through root_ and countdown_, and both are
 * checked for null before use.
 */
#include "platform/host/desktop/stand_in_view.hpp"

#include "platform/core/runtime.hpp"
#include "platform/host/desktop/desktop_host.hpp"
#include "platform/render/view.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

constexpr Color kBackdrop{0.05f, 0.04f, 0.08f, 0.82f};
constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1};
constexpr Color kBannerStrip{0.16f, 0.18f, 0.26f, 0.95f};
constexpr Color kInk{0.22f, 0.12f, 0.24f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCloseButton{0.55f, 0.55f, 0.6f, 1};
constexpr Color kAccent{0.86f, 0.33f, 0.27f, 1};
constexpr int kMiddleCentre = 4;

GameObject& Child(Runtime& runtime, GameObject& parent, const char* name) {
  return *runtime.scene().CreateObject(name, &parent.transform());
}

// Lays `object` out at `position` (reference pixels from its parent's centre) with `size`.
void Place(GameObject& object, Vec2 position, Vec2 size) {
  RectTransform* rect = object.AddComponent<RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
}

// Stretches `object` over its parent's rectangle.
void Stretch(GameObject& object) {
  RectTransform* rect = object.AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
}

// With blocksTaps false the image is drawn but lets taps through, as the banner needs.
void Fill(GameObject& object, Color color, bool blocksTaps) {
  UiImage* image = object.AddComponent<UiImage>();
  image->color = color;
  image->blocksTaps = blocksTaps;
}

Text& Caption(GameObject& object, const std::string& text, int fontSize, Color color) {
  Text* caption = object.AddComponent<Text>();
  caption->text = text;
  caption->fontSize = fontSize;
  caption->color = color;
  caption->alignment = kMiddleCentre;
  return *caption;
}

// A button on `panel` whose click calls `method` of the DesktopHostButtons on `root`.
void AddButton(Runtime& runtime, GameObject& root, GameObject& panel, const char* name, const char* label,
               const char* method, Vec2 position, Color color) {
  GameObject& object = Child(runtime, panel, name);
  Place(object, position, {340, 120});
  Fill(object, color, true);
  Button* button = object.AddComponent<Button>();
  // The click is bound by text, so the component string must match the name given to the registry
  // and the method string a name added in Methods; the compiler checks neither.
  ButtonBinding binding;
  // The target is the root, not the panel, because build adds DesktopHostButtons there.
  binding.target = root;
  binding.component = "DesktopHostButtons";
  binding.method = method;
  button->onClick.push_back(binding);
  GameObject& text = Child(runtime, object, "Label");
  Stretch(text);
  Caption(text, label, 52, kWhite);
}

}  // namespace

// These names are what AddButton's bindings refer to; renaming one means changing the matching
// string in build.
void DesktopHostButtons::Methods(MethodTable<DesktopHostButtons>& m) {
  m.add("Close", &DesktopHostButtons::Close);
  m.add("ConfirmExit", &DesktopHostButtons::ConfirmExit);
}

void DesktopHostButtons::Close() {
  // The pointer stays null on a component that no view has set up, and a click then does nothing.
  if (host) host->Close();
}

void DesktopHostButtons::ConfirmExit() {
  if (host) host->ConfirmExit();
}

void registerDesktopHostComponents(ComponentRegistry& registry) {
  registry.add<DesktopHostButtons>("DesktopHostButtons");
}

StandInView::StandInView(Runtime& runtime, DesktopHost& host, const StandInLook& look) : runtime_(runtime) {
  GameObject& root = *runtime.scene().CreateObject(kRootName);
  // Set before build runs, since build and FollowCamera both reach the root through root_.
  root_ = root;
  try {
    build(root, host, look);
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the partly built tree has to be
    // removed here before the error goes on.
    runtime.scene().Destroy(root_);
    throw;
  }
}

void StandInView::build(GameObject& root, DesktopHost& host, const StandInLook& look) {
  runtime_.scene().DontDestroyOnLoad(root_);
  root.AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  root.AddComponent<DesktopHostButtons>()->host = &host;
  // Centres the canvas at once, so it is in place before the first later call.
  FollowCamera();

  if (look.shape == StandInLook::Shape::Banner) {
    GameObject& strip = Child(runtime_, root, "Banner");
    RectTransform* rect = strip.AddComponent<RectTransform>();
    // Both anchors lie on the parent's bottom edge and span its width; with the pivot at the
    // bottom too, the strip covers the lowest 170 units and a width delta of 0 keeps it as wide as
    // the parent.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {0, 170};
    Fill(strip, kBannerStrip, false);
    GameObject& text = Child(runtime_, strip, "Title");
    Stretch(text);
    Caption(text, look.title, 48, kWhite);
    // A banner ends here: it shows only the title, so the look's body, countdown and exitChoice
    // have no effect on it.
    return;
  }

  GameObject& backdrop = Child(runtime_, root, "Backdrop");
  Stretch(backdrop);
  Fill(backdrop, kBackdrop, true);
  GameObject& panel = Child(runtime_, root, "Panel");
  // Children are placed from the panel's centre, so its edges are at 440 across and 460 up and
  // down. The title spans 270 to 390, the body -10 to 250, the countdown -200 to -20 and the
  // buttons -390 to -270, so none overlap.
  Place(panel, {0, 0}, {880, 920});
  Fill(panel, kPanel, true);
  GameObject& title = Child(runtime_, panel, "Title");
  Place(title, {0, 330}, {800, 120});
  Caption(title, look.title, 66, kInk);
  GameObject& body = Child(runtime_, panel, "Body");
  Place(body, {0, 120}, {760, 260});
  Caption(body, look.body, 42, kInk);
  if (look.countdown) {
    GameObject& seconds = Child(runtime_, panel, "Countdown");
    Place(seconds, {0, -110}, {400, 180});
    // The caption starts empty and gets its number from the first ShowSecondsLeft.
    countdown_ = &Caption(seconds, "", 140, kAccent);
  }
  if (look.exitChoice) {
    // At 340 wide, the two buttons span -370 to -30 and 30 to 370, leaving a gap of 60 between
    // them.
    AddButton(runtime_, root, panel, "Quit", "退出", "ConfirmExit", {-200, -330}, kAccent);
    AddButton(runtime_, root, panel, "Close", "取消", "Close", {200, -330}, kCloseButton);
  } else {
    AddButton(runtime_, root, panel, "Close", "关闭", "Close", {0, -330}, kCloseButton);
  }
}

StandInView::~StandInView() { runtime_.scene().Destroy(root_); }

void StandInView::ShowSecondsLeft(int seconds) {
  if (Text* text = countdown_.get()) text->text = std::to_string(seconds);
}

std::string StandInView::countdownText() const {
  const Text* text = countdown_.get();
  return text ? text->text : "";
}

void StandInView::FollowCamera() {
  GameObject* root = root_.get();
  if (!root) return;
  const WorldRect world = MainView(runtime_.scene()).world;
  // The midpoint of the view: edges at -3 and 5 give x = 1.
  root->transform().SetPosition({(world.left + world.right) / 2, (world.bottom + world.top) / 2, 0});
}

}  // namespace orchard
