/*
 * Renders the background tune as a loop whose end runs into its beginning. The bass, arpeggio and
 * pad are generated bar by bar from one chord table, while the tune comes from three strings of 16
 * beats laid end to end. The parts are mixed with wrapping on, so a tail that passes the last
 * sample carries on at the start. Reverb, drums, saturation and mastering then follow in that
 * order, and changing the order changes the sound.
 */
#include <array>
#include <vector>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/instruments.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/score.hpp"

namespace orchard::synth {
namespace {

constexpr int kRate = 22050;
constexpr double kBpm = 120.0;
// The chord table takes its size from this, but the tune strings and their start beats do not.
// Raising it alone would leave zero-filled chords at the end and bars with no tune.
constexpr int kBars = 12;  // 48 beats: exactly 24 s
constexpr double kBeatsPerBar = 4.0;

// One bar's chord: its tones from the lowest (MIDI) and the bass root.
struct Chord {
  std::array<int, 3> tones;
  int root;
};

// The chords are inverted so that their tones stay between 59 and 69, and the pad moves by small
// steps. The root is kept apart because the lowest tone is often not the root: G starts on B, 59.
constexpr Chord kC{{60, 64, 67}, 48};
constexpr Chord kG{{59, 62, 67}, 43};
constexpr Chord kAm{{60, 64, 69}, 45};
constexpr Chord kF{{60, 65, 69}, 41};
constexpr Chord kEm{{59, 64, 67}, 40};

// I–V–vi–IV twice, then IV–V–iii–V, which leads back into the first bar when the loop repeats.
constexpr std::array<Chord, kBars> kProgression{kC, kG, kAm, kF, kC, kG, kAm, kF, kF, kG, kEm, kG};

// The tune, four bars a line: first a plucked statement, then the lead, then a lifted last part.
constexpr const char* kTuneA =
    "E5:0.5 G5:0.5 C6:1 G5:0.5 E5:0.5 G5:1 "
    "D5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 D5:1 "
    "C5:0.5 E5:0.5 A5:1 G5:0.5 E5:0.5 C5:1 "
    "A4:0.5 C5:0.5 F5:1 E5:0.5 D5:0.5 C5:1";
// The space closing each quoted piece matters: adjacent literals are joined, and without it the
// last note of one bar would fuse with the first of the next. The string must total 16 beats to
// meet kTuneB at beat 32.
constexpr const char* kTuneA2 =
    "G5:1 E5:0.5 G5:0.5 C6:0.5 B5:0.5 C6:1 "
    "D6:1 B5:0.5 G5:0.5 A5:0.5 B5:0.5 G5:1 "
    "E6:1 C6:0.5 A5:0.5 B5:0.5 C6:0.5 A5:1 "
    "F5:0.5 A5:0.5 C6:0.5 A5:0.5 G5:1 r:1";
constexpr const char* kTuneB =
    "A5:0.75 G5:0.25 F5:0.5 A5:0.5 C6:1 A5:1 "
    "B5:0.75 A5:0.25 G5:0.5 B5:0.5 D6:1 B5:1 "
    "G5:0.5 B5:0.5 E6:0.5 D6:0.5 B5:0.5 G5:0.5 E5:1 "
    "D5:0.5 E5:0.5 F5:0.5 G5:0.5 A5:0.5 B5:0.5 D6:1";

std::vector<Note> bassLine() {
  std::vector<Note> notes;
  for (int bar = 0; bar < kBars; ++bar) {
    const double start = bar * kBeatsPerBar;
    // Pattern entries pair a beat within the bar with semitones above this root. In the second
    // bar, G with root 43, they give 43 at beat 4, 43 at 5, 55 at 5.5 and 50 at 6.
    const int root = kProgression[bar].root;
    // Root, a skip up the octave, the fifth: a bouncing line.
    const std::array<std::pair<double, int>, 6> pattern{{{0.0, 0}, {1.0, 0}, {1.5, 12}, {2.0, 7}, {3.0, 0}, {3.5, 12}}};
    for (const auto& [beat, interval] : pattern) notes.push_back({start + beat, 0.42, double(root + interval), 1.0F});
  }
  return notes;
}

std::vector<Note> arpeggio() {
  std::vector<Note> notes;
  constexpr std::array<int, 8> kOrder{0, 2, 3, 2, 1, 2, 3, 2};  // into tones + the octave of the first
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[bar];
    const std::array<int, 4> tones{chord.tones[0], chord.tones[1], chord.tones[2], chord.tones[0] + 12};
    for (int step = 0; step < 8; ++step) {
      const float accent = step % 2 == 0 ? 1.0F : 0.7F;
      // The tones drop an octave to leave room for the tune. A C bar plays 48, 55, 60, 55, 52, 55,
      // 60, 55, with the notes on the beat louder than those between.
      notes.push_back({bar * kBeatsPerBar + step * 0.5, 0.4, double(tones[kOrder[step]] - 12), accent});
    }
  }
  return notes;
}

std::vector<Note> padChords() {
  std::vector<Note> notes;
  for (int bar = 0; bar < kBars; ++bar) {
    // Three notes start together here, so the part's gain in musicLoop applies to a stack of
    // three.
    for (int tone : kProgression[bar].tones) notes.push_back({bar * kBeatsPerBar, 3.6, double(tone), 1.0F});
  }
  return notes;
}

void addDrums(Sound& mix) {
  const double beat = 60.0 / kBpm;
  // Each drum is rendered once and mixed in repeatedly, so its hits differ in gain but not in
  // their noise.
  const Sound kickHit = kick(kRate);
  const Sound clapHit = clap(kRate, 91);
  const Sound snareHit = snare(kRate, 92);
  const Sound hat = hiHat(kRate, 93);
  for (int bar = 0; bar < kBars; ++bar) {
    const double start = bar * kBeatsPerBar * beat;
    const bool lastBar = bar == kBars - 1;
    for (double at : {0.0, 2.0, 2.5}) mixInto(mix, kickHit, start + at * beat, 0.42F, true);
    mixInto(mix, clapHit, start + 1.0 * beat, 0.35F, true);
    // The last bar gives up this clap because the snare run starts on the same beat.
    if (!lastBar) mixInto(mix, clapHit, start + 3.0 * beat, 0.35F, true);
    for (int eighth = 0; eighth < 8; ++eighth) {
      mixInto(mix, hat, start + eighth * 0.5 * beat, eighth % 2 == 1 ? 0.16F : 0.08F, true);
    }
    if (lastBar) {
      // A snare run into the loop's first bar.
      for (double at : {3.0, 3.25, 3.5, 3.75}) mixInto(mix, snareHit, start + at * beat, 0.18F + 0.05F * float(at - 3.0) * 4.0F, true);
    }
  }
}

}  // namespace

Sound musicLoop() {
  Sound mix = Sound::silence(kRate, kBars * kBeatsPerBar * 60.0 / kBpm);
  constexpr bool kWrap = true;
  renderPart(mix, kBpm, bassLine(), bass, 0.3F, kWrap);
  renderPart(mix, kBpm, arpeggio(), marimba, 0.14F, kWrap);
  renderPart(mix, kBpm, padChords(), pad, 0.06F, kWrap);
  renderPart(mix, kBpm, melody(kTuneA, 0.0), pluck, 0.32F, kWrap);
  renderPart(mix, kBpm, melody(kTuneA, 0.0), marimba, 0.12F, kWrap);
  renderPart(mix, kBpm, melody(kTuneA2, 16.0), softLead, 0.3F, kWrap);
  renderPart(mix, kBpm, melody(kTuneB, 32.0), softLead, 0.3F, kWrap);
  renderPart(mix, kBpm, melody(kTuneB, 32.0), bell, 0.1F, kWrap);
  // Reverb comes before the drums so they stay dry, and it wraps so that the room's tail also
  // crosses the seam.
  addReverb(mix, {0.6, 0.5, 0.16F}, kWrap);
  addDrums(mix);
  // Saturation follows the drums so that it acts on the full mix, and the peak is set after it
  // because it alters the levels.
  saturate(mix, 1.3F);
  masterLoop(mix, -1.5);
  return mix;
}

}  // namespace orchard::synth
