/*
 * Fills one catalogue with both languages before it is registered, so a load that stops the start
 * leaves no half-filled service behind.
 */
#include "game/app/text_catalogue_setup.hpp"

#include <memory>

#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/text_catalogue.hpp"

namespace orchard {

void SetUpTextCatalogue(AppSession& session) {
  Runtime& runtime = session.runtime();
  auto catalogue = std::make_shared<TextCatalogue>();
  catalogue->Load(TextCatalogue::kChinese, runtime.assets().root() / "texts/zh.json");
  catalogue->Load(TextCatalogue::kEnglish, runtime.assets().root() / "texts/en.json");
  runtime.services().add(catalogue.get());
  // The service entry was given a raw pointer; this keeps the catalogue alive behind it.
  session.KeepUntilShutdown(catalogue);
}

}  // namespace orchard
