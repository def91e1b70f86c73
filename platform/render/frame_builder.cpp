/*
 * Decides which sprites are in view and builds the draw list of a frame. BuildFrame first gathers
 * sprites and particle systems with their sorting keys, then sorts them, and only then appends
 * their geometry, because the order of the list is the order of drawing.
 */
#include "platform/render/frame_builder.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace orchard {

void UpdateVisibility(const Scene& scene) {
  WorldRect view = MainView(scene).world;
  scene.ForEachComponent<SpriteRenderer>(std::function<void(SpriteRenderer&)>([&](SpriteRenderer& renderer) {
    // An inactive renderer gets no bounds and so counts as not visible, wherever it stands.
    std::optional<WorldRect> bounds = renderer.isActiveAndEnabled() ? renderer.worldBounds() : std::nullopt;
    renderer.SetVisibleFromPass(bounds && bounds->Overlaps(view));
  }));
}

DrawList BuildFrame(Runtime& runtime) {
  DrawList list;
  list.view = MainView(runtime.scene());
  struct Entry {
    SortingKey key;
    std::function<void(DrawList&)> append;
  };
  std::vector<Entry> entries;
  const WorldRect& view = list.view.world;
  runtime.scene().ForEachComponent<SpriteRenderer>(std::function<void(SpriteRenderer&)>([&](SpriteRenderer& r) {
    if (!r.isActiveAndEnabled() || !r.sprite) return;
    std::optional<WorldQuad> quad = r.worldQuad();
    if (!BoundsOf(*quad).Overlaps(view)) return;
    // The quad is copied because the local one ends with this call; the renderer is held by
    // reference, which is enough as the entries are run before BuildFrame returns.
    entries.push_back({r.sortingKey(), [&r, q = *quad](DrawList& out) {
                         out.AddQuad(r.sprite->picture(), r.sprite->pixels(), q, r.color, r.flipX, r.flipY);
                       }});
  }));
  // Gathered after the sprites, so with equal keys particles are drawn over them. They are not
  // tested against the view.
  runtime.scene().ForEachComponent<ParticleSystem>(std::function<void(ParticleSystem&)>([&](ParticleSystem& p) {
    if (p.isActiveAndEnabled() && p.particleCount() > 0)
      entries.push_back({p.sortingKey(), [&p](DrawList& out) { p.AppendTo(out); }});
  }));
  // Components come oldest first; a stable sort keeps that order within a key.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  for (const Entry& entry : entries) entry.append(list);
  // Appended after the sorted entries, so the overlay lies on top whatever their keys.
  if (auto* overlay = runtime.services().get<FrameOverlay>()) overlay->AppendOverlay(runtime, list);
  return list;
}

}  // namespace orchard
