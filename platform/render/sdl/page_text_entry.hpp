#pragma once
// The browser's text entry: a real <input> of the page, visually hidden, that the game focuses while a text
// field is selected, so a phone shows its keyboard and input methods (composed Chinese) deliver into it. The
// game keeps drawing its own field: the input's changes come back as edits of the field's text and as the
// composition under way.

#include <string>

#include "platform/render/frame_renderer.hpp"

namespace orchard {

// Focuses the page's input holding `text` (on), or lets it go (off).
void OpenPageTextEntry(bool on, const std::string& text);
// Moves what the input delivered since the last call into `events`.
void TakePageTextEntry(WindowEvents& events);

}  // namespace orchard
