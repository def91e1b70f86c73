// sound-synth: makes every sound of the game, and the README that lists them, into assets/sounds/
// (or --out DIR). Deterministic: the same program writes the same files, so the committed sounds can be
// checked against their recipes.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "tools/sound-synth/sounds/catalogue.hpp"
#include "tools/sound-synth/synth/wav_writer.hpp"

namespace {

// Ends with the table's header and separator rows, so the rows written in main must follow
// directly, with the same five columns in the same order.
constexpr const char* kReadmeHead =
    "# Sounds\n\n"
    "Every sound of the game is made by `tools/sound-synth` from oscillators, noise, envelopes and filters; "
    "nothing here is recorded or taken from elsewhere. The files are 16-bit mono PCM WAV. This README is written "
    "by the same tool. Remake them all with:\n\n"
    "```\nbuild/<dir>/bin/sound-synth --out assets/sounds\n```\n\n"
    "The recipes are deterministic, and the test `sound_synth_tests` checks that each file here is what its "
    "recipe makes, that nothing clips, that no sound has a DC offset, that one-shots start and end at silence, "
    "and that loops have no seam; `tools/sound-synth/spectrograms.sh` draws their spectrograms (with sox) for a look. "
    "Files marked as loops are meant for an audio source with its loop flag set.\n\n"
    "| file | seconds | rate (Hz) | loop | played for |\n|---|---|---|---|---|\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "assets/sounds";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A trailing "--out" without a directory fails this test and gets the usage text, as does any
    // unknown argument. Usage errors return 2, failures while writing return 1.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::cerr << "usage: sound-synth [--out DIR]   (default: assets/sounds)\n";
      return 2;
    }
  }
  try {
    std::filesystem::create_directories(out);
    // Truncates the old README at once. Opening does not throw on failure; the stream just
    // remembers it until the check after the loop.
    std::ofstream readme(out / "README.md", std::ios::trunc);
    readme << kReadmeHead;
    // Each pass makes one sound, writes its WAV and adds its table row, so the README keeps the
    // catalogue's order and just one sound is held at a time.
    for (const auto& recipe : orchard::synth::soundCatalogue()) {
      const orchard::synth::Sound sound = recipe.make();
      orchard::synth::writeWav16(out / recipe.file, sound);
      // Formatted once, so the README and the console show the same two-decimal length.
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", sound.seconds());
      readme << "| `" << recipe.file << "` | " << seconds << " | " << sound.rate << " | " << (recipe.loop ? "yes" : "")
             << " | " << recipe.use << " |\n";
      std::cout << recipe.file << "  " << seconds << " s at " << sound.rate << " Hz\n";
    }
    // Flushing pushes out buffered text, so a failed open, an earlier failed write or a full disk
    // all show up here. The WAV files are already written by then and stay in place.
    if (!readme.flush()) throw std::runtime_error((out / "README.md").string() + ": cannot write");
  } catch (const std::exception& error) {
    std::cerr << "sound-synth: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
