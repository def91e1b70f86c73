#pragma once
// The game's words in Chinese and English (assets/texts/zh.json, en.json) as the runtime's TextCatalogue, in
// Chinese until the settings choose another (DeviceSettings). A catalogue that does not load stops the start
// with its error: a game without its words is a broken install.

namespace orchard {

class AppSession;

void SetUpTextCatalogue(AppSession& session);

}  // namespace orchard
