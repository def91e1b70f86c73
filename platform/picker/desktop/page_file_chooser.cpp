/*
 * Connects the picker to the browser page's file input. Open runs a script that clicks the hidden
 * input; the input's handlers later call the exported C functions, which forward to the
 * PageFileChooser whose pointer the page holds. A picked file has its size checked, is read, is
 * copied into the in-memory file system and only then is reported as chosen. That pointer is the
 * one link between the two sides, so the destructor has to clear it.
 */
#include "platform/picker/desktop/page_file_chooser.hpp"

#include <emscripten.h>

#include <filesystem>
#include <stdexcept>

#include "platform/picker/picked_image.hpp"

namespace orchard {
namespace {

// One hidden input serves every showing; `owner` is the chooser its events answer (0: none). Its value is
// cleared before each click, so choosing the same file again is a change too.
EM_JS(int, orchard_show_page_file_chooser,
      (void* owner, const char* accept, const char* folder, const char* file), {
  if (navigator.userActivation && !navigator.userActivation.isActive) return 0;
  var page = Module['orchardFileChooser'];
  if (!page) {
    var input = document.createElement('input');
    input.type = 'file';
    input.style.display = 'none';
    document.body.appendChild(input);
    page = Module['orchardFileChooser'] = {input: input, owner: 0};
    input.addEventListener('cancel', function () { if (page.owner) _orchard_page_file_cancelled(page.owner); });
    input.addEventListener('change', function () {
      var picked = input.files && input.files[0];
      if (!page.owner) return;
      if (!picked) { _orchard_page_file_cancelled(page.owner); return; }
      // Asked before arrayBuffer, so an oversized file is never loaded into memory. On 0 the
      // refusal has already been delivered, and the handler just stops.
      if (!_orchard_page_file_size_taken(page.owner, picked.size)) return;
      picked.arrayBuffer().then(function (bytes) {
        FS.mkdirTree(page.folder);
        FS.writeFile(page.file, new Uint8Array(bytes));
      }).then(function () {
        // Reading is asynchronous, so the chooser may have been destroyed meanwhile; the owner is
        // then 0 and no dead object is called.
        if (page.owner) _orchard_page_file_chosen(page.owner);
      }, function (error) {
        if (!page.owner) return;
        // The text lies on the stack only until stackRestore; Unreadable receives it as a
        // std::string, a copy of its own.
        var top = stackSave();
        _orchard_page_file_unreadable(page.owner, allocateUTF8OnStack(String(error)));
        stackRestore(top);
      });
    });
  }
  page.owner = owner;
  page.folder = UTF8ToString(folder);
  page.file = UTF8ToString(file);
  page.input.accept = UTF8ToString(accept);
  page.input.value = '';
  page.input.click();
  return 1;
});

EM_JS(void, orchard_forget_page_file_chooser, (void* owner), {
  var page = Module['orchardFileChooser'];
  if (page && page.owner === owner) page.owner = 0;
});

}  // namespace

extern "C" {
// Only the script calls these functions: C linkage gives them the plain names it uses, and
// KEEPALIVE stops the linker from dropping them.
EMSCRIPTEN_KEEPALIVE void orchard_page_file_chosen(PageFileChooser* owner) { owner->Chosen(); }
EMSCRIPTEN_KEEPALIVE int orchard_page_file_size_taken(PageFileChooser* owner, double bytes) {
  return owner->SizeTaken(bytes);
}
EMSCRIPTEN_KEEPALIVE void orchard_page_file_unreadable(PageFileChooser* owner, const char* why) {
  owner->Unreadable(why);
}
EMSCRIPTEN_KEEPALIVE void orchard_page_file_cancelled(PageFileChooser* owner) { owner->Cancelled(); }
}

PageFileChooser::~PageFileChooser() { orchard_forget_page_file_chooser(this); }

void PageFileChooser::Open(FileChoiceAnswers answers) {
  const std::filesystem::path file = kPageChosenFile;
  // Throws before answers_ is touched, so a showing the page turned down leaves no answers behind.
  if (!orchard_show_page_file_chooser(this, "image/png,image/jpeg", file.parent_path().c_str(), file.c_str()))
    throw std::runtime_error("the page opens its file chooser only right after a tap or a key");
  if (!answers_) answers_ = std::move(answers);
}

// Empties answers_ before the caller runs an answer, so a second event finds nothing to call and
// an answer may itself Open again.
std::optional<FileChoiceAnswers> PageFileChooser::take() {
  std::optional<FileChoiceAnswers> taken;
  taken.swap(answers_);
  return taken;
}

void PageFileChooser::Chosen() {
  if (auto answers = take()) answers->chosen(kPageChosenFile);
}

// Turns the exception into a refusal and a return value, since it must not travel on into the
// page's script.
bool PageFileChooser::SizeTaken(double bytes) {
  try {
    CheckPickedFileSize(kPageChosenFile, static_cast<std::uintmax_t>(bytes));
    return true;
  } catch (const PickedImageError& error) {
    if (auto answers = take()) answers->refused(error.what());
    return false;
  }
}

void PageFileChooser::Unreadable(const std::string& why) {
  if (auto answers = take())
    answers->refused(std::string(kPageChosenFile) + ": the page cannot read the file (" + why + ")");
}

void PageFileChooser::Cancelled() {
  if (auto answers = take()) answers->cancelled();
}

}  // namespace orchard
