/*
 * Ties the UI services to one object's lifetime: the constructor registers pointers to its own
 * members, and the destructor withdraws them before those members are destroyed. Registering the
 * component types is a separate step that works on the runtime's registry alone.
 */
#include "platform/ui/ui_system.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/font_locator.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/sdl/ttf_text_rasterizer.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

UiSystem::UiSystem(Runtime& runtime, const UiOptions& options) : runtime_(runtime), events_(runtime) {
  try {
    // If either the font lookup or the rasterizer throws, text_ stays null and no TextRasterizer
    // service is added below; events and overlay are still registered.
    FontFile font = LocateFont(options.fontFile);
    text_ = std::make_unique<TtfTextRasterizer>(font, options.laterFontFile);
    runtime_.log().Info("ui font: " + font.path.string());
  } catch (const std::exception& error) {
    runtime_.log().Error(std::string("texts will not be drawn: ") + error.what());
  }
  runtime_.services().add<UiEvents>(&events_);
  runtime_.services().add<FrameOverlay>(&overlay_);
  if (text_) runtime_.services().add<TextRasterizer>(text_.get());
}

UiSystem::~UiSystem() {
  runtime_.services().remove<TextRasterizer>();
  runtime_.services().remove<FrameOverlay>();
  runtime_.services().remove<UiEvents>();
}

void registerUi(Runtime& runtime) {
  // Scene files refer to components by these strings ("Image" means UiImage), so changing one
  // would break scenes that already use it.
  ComponentRegistry& registry = runtime.registry();
  registry.add<RectTransform>("RectTransform");
  registry.add<Canvas>("Canvas");
  registry.add<UiImage>("Image");
  registry.add<Text>("Text");
  registry.add<Outline>("Outline");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
  registry.add<InputField>("InputField");
  registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.add<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.add<GridLayoutGroup>("GridLayoutGroup");
  registry.add<ScrollList>("ScrollList");
}

}  // namespace orchard
