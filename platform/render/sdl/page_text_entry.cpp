#include "platform/render/sdl/page_text_entry.hpp"

#include <emscripten.h>

#include <vector>

namespace orchard {
namespace {

// What the input delivered, in order, until the next frame takes it.
struct Delivered {
  std::vector<WindowEvents::Edit> edits;
  std::optional<std::string> composition;
};
Delivered& delivered() {
  static Delivered pending;
  return pending;
}

// The game's field is told each change from the value it was last told of: the characters after the part both
// share are erased, the new ones inserted. Keys typed into the input are its own (SDL listens on the window
// and would type them twice), except Return and Escape, which end the editing and are the back key.
EM_JS(void, orchard_page_text_entry, (int on, const char* text), {
  var entry = Module['orchardTextEntry'];
  if (!entry) {
    var input = document.createElement('input');
    input.type = 'text';
    input.id = 'orchard-text-entry';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'name');
    input.spellcheck = false;
    // Seen by the keyboard only. 16 px keeps a phone from zooming in on it.
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                          'font-size:16px;pointer-events:none';
    document.body.appendChild(input);
    entry = Module['orchardTextEntry'] = {input: input, told: '', composing: false};
    var tell = function (kind, erase, text) {
      var top = stackSave();
      _orchard_page_text_entered(kind, erase, allocateUTF8OnStack(text));
      stackRestore(top);
    };
    var sync = function () {
      var was = Array.from(entry.told), now = Array.from(input.value), same = 0;
      while (same < was.length && same < now.length && was[same] === now[same]) ++same;
      if (same < was.length || same < now.length) tell(0, was.length - same, now.slice(same).join(''));
      entry.told = input.value;
    };
    input.addEventListener('compositionstart', function () { entry.composing = true; });
    input.addEventListener('compositionupdate', function (event) { tell(1, 0, event.data || ''); });
    input.addEventListener('compositionend', function () {
      entry.composing = false;
      tell(1, 0, '');
      sync();
    });
    input.addEventListener('input', function (event) { if (!event.isComposing && !entry.composing) sync(); });
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
      input.addEventListener(type, function (event) {
        if (event.key !== 'Enter' && event.key !== 'Escape') event.stopPropagation();
      });
    });
  }
  var input = entry.input;
  if (on) {
    entry.told = input.value = UTF8ToString(text);
    entry.composing = false;
    input.focus({preventScroll: true});
    input.setSelectionRange(input.value.length, input.value.length);
  } else if (document.activeElement === input) {
    input.blur();
  }
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void orchard_page_text_entered(int kind, int erase, const char* text) {
  if (kind == 0)
    delivered().edits.push_back({erase > 0 ? erase : 0, text});
  else
    delivered().composition = text;
}

void OpenPageTextEntry(bool on, const std::string& text) { orchard_page_text_entry(on ? 1 : 0, text.c_str()); }

void TakePageTextEntry(WindowEvents& events) {
  Delivered& pending = delivered();
  for (WindowEvents::Edit& edit : pending.edits) events.edits.push_back(std::move(edit));
  if (pending.composition) events.composition = std::move(pending.composition);
  pending = {};
}

}  // namespace orchard
