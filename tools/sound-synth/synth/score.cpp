/*
 * Turns melody text into timed notes and renders them into a sound. The parser walks the text
 * once, keeping a running beat that notes and rests both advance, and gets pitches from the note
 * name reader. Rendering then converts beats to seconds and pitches to hertz, has the instrument
 * make each voice and mixes it in. Malformed text throws before a list is returned.
 */
#include "tools/sound-synth/synth/score.hpp"

#include <charconv>
#include <stdexcept>
#include <string>

#include "tools/sound-synth/synth/oscillator.hpp"

namespace orchard::synth {

int noteNumber(std::string_view name) {
  // Semitones above the C of the same octave, so A and B are 9 and 11 although they come first.
  // Bb3 is 12 * (3 + 1) + 11 - 1 = 58.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  auto bad = [&] { return std::invalid_argument("note name \"" + std::string(name) + "\" is not like C4, F#5 or Bb3"); };
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw bad();
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
  int octave = 0;
  const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
  // Digits must fill the rest of the name: "C#" has none, "C4x" has text left over, and "C-1"
  // parses but fails the range.
  if (error != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 9) throw bad();
  return 12 * (octave + 1) + semitone;
}

std::vector<Note> melody(std::string_view text, double startBeat, float velocity) {
  std::vector<Note> notes;
  double beat = startBeat;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view token = text.substr(at, end - at);
    at = end;
    const std::size_t colon = token.find(':');
    double beats = 0.0;
    const char* first = colon == std::string_view::npos ? nullptr : token.data() + colon + 1;
    const auto parsed = first ? std::from_chars(first, token.data() + token.size(), beats) : std::from_chars_result{};
    if (!first || parsed.ec != std::errc() || parsed.ptr != token.data() + token.size() || beats <= 0.0) {
      throw std::invalid_argument("melody token \"" + std::string(token) + "\" is not NAME:BEATS");
    }
    const std::string_view name = token.substr(0, colon);
    // A rest adds no note but still moves the beat on.
    if (name != "r") notes.push_back({beat, beats, static_cast<double>(noteNumber(name)), velocity});
    beat += beats;
  }
  return notes;
}

void renderPart(Sound& into, double bpm, const std::vector<Note>& notes, const Instrument& instrument, float gain,
                bool wrap) {
  const double secondsPerBeat = 60.0 / bpm;
  for (const Note& note : notes) {
    // The voice is made at the target's rate because mixing does not resample. At 120 bpm a beat
    // lasts 0.5 s, so beat 5.5 starts at 2.75 s.
    const Sound voice = instrument(into.rate, midiToHz(note.midi), note.beats * secondsPerBeat);
    mixInto(into, voice, note.beat * secondsPerBeat, gain * note.velocity, wrap);
  }
}

}  // namespace orchard::synth
