#include "platform/social/system_clipboard.hpp"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orchard {

// Both run within the click's user activation, which navigator.share and the clipboard ask for; a share
// the player cancels, or a clipboard the page may not write, only logs in the console.
bool ShareWithSystemSheet([[maybe_unused]] const std::string& text) {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT(
             {
               if (!navigator.share) return 0;
               navigator.share({text : UTF8ToString($0)}).catch(function(e) { console.log("share: " + e); });
               return 1;
             },
             text.c_str()) != 0;
#else
  return false;
#endif
}

bool CopyToSystemClipboard(const std::string& text) {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT(
             {
               const text = UTF8ToString($0);
               if (navigator.clipboard && navigator.clipboard.writeText) {
                 navigator.clipboard.writeText(text).catch(function(e) { console.log("clipboard: " + e); });
                 return 1;
               }
               return 0;
             },
             text.c_str()) != 0;
#else
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

}  // namespace orchard
