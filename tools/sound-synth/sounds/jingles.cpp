/*
 * Builds the short musical one-shots from note strings played by synthesised voices. Each recipe
 * allocates a fixed length of silence, adds its parts on top, and masters once at the end, because
 * mastering sets the peak of whatever the buffer holds by then. Melody positions count in beats of
 * the tempo given to the same renderPart call, while mixInto positions are in seconds, so lining
 * the two up takes 60 / bpm seconds a beat.
 */
#include <cmath>
#include <numbers>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/envelope.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/instruments.hpp"
#include "tools/sound-synth/synth/noise.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/score.hpp"

namespace orchard::synth {
namespace {

// The filters cap their cutoff at 0.45 of this, about 9922 Hz, so the sweep to 8000 Hz and the
// 7000 Hz wash below still fit.
constexpr int kRate = 22050;

struct Line {
  const char* notes;
  Instrument instrument;
  float gain;
  // The tables below leave this at 0 and open a late line with a rest instead, such as r:1.5.
  double startBeat = 0.0;
};

// A jingle: lines of melody over one tempo, a touch of room, finished as a one-shot.
Sound jingle(double seconds, double bpm, std::initializer_list<Line> lines, const RoomSettings& room, double peakDb) {
  Sound sound = Sound::silence(kRate, seconds);
  for (const Line& line : lines) renderPart(sound, bpm, melody(line.notes, line.startBeat), line.instrument, line.gain);
  masterOneShot(sound, room, peakDb);
  return sound;
}

// Rising noise, the "whoosh up" under a reveal.
Sound riser(double length, double fromHz, double toHz, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(kRate);
  return generate(kRate, length, [&](double t) {
    // Equal times cover equal pitch ratios: from 500 to 5000 Hz the halfway point is about 1581
    // Hz, not 2750.
    const double hz = fromHz * std::pow(toHz / fromHz, t / length);
    return filter.process(noise.next(), hz, 2.0).band * swell(t, length, 0.85);
  });
}

// Cymbal-like wash for the fanfare's last chord.
Sound shimmer(double length, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(kRate);
  return generate(kRate, length, [&](double t) {
    // The 3 ms ramp avoids a click at the start. The fall has a 0.5 s time constant, so at 1.6 s
    // about 4% of the level is left.
    return filter.process(noise.next(), 7000.0, 0.6).high * std::min(1.0, t / 0.003) * std::exp(-t / 0.5);
  });
}

}  // namespace

// Any variant outside 0 to 2, negative ones included, gets the default jingle.
Sound praise(int variant) {
  const RoomSettings room{0.55, 0.45, 0.22F};
  switch (variant) {
    case 0:  // "Nice!": a quick bell run up the C major chord
      return jingle(1.4, 150.0,
                    {{"C6:0.25 E6:0.25 G6:0.25 C7:1.5", bell, 0.5F},
                     {"C5:0.25 E5:0.25 G5:0.25 C6:1.5", marimba, 0.6F}},
                    room, -1.0);
    case 1:  // "Great!": marimba hop, bell answer
      // The marimba's first four notes add up to 1.5 beats, so the bell's rest brings it in
      // exactly on the final G6.
      return jingle(1.5, 160.0,
                    {{"G5:0.5 A5:0.25 B5:0.25 D6:0.5 G6:1.5", marimba, 0.8F},
                     {"r:1.5 G6:0.5 B6:0.5 D7:1", bell, 0.3F},
                     {"G3:0.5 D4:0.5 G4:2", bass, 0.5F}},
                    room, -1.0);
    case 2:  // "Awesome!": a brassy "ta-da"
      // The three pickup notes are 0.33, 0.33 and 0.34 so that they fill exactly one beat and C6
      // lands with the parts that rest for r:1.
      return jingle(1.6, 140.0,
                    {{"C5:0.33 E5:0.33 G5:0.34 C6:1.5", brass, 0.55F},
                     {"r:1 E5:1.5", brass, 0.3F},
                     {"r:1 G5:1.5", brass, 0.3F},
                     {"r:1 C7:1", bell, 0.25F}},
                    room, -1.0);
    default:  // "Perfect!": plucked harp sweep in F and a sparkle
      return jingle(1.8, 180.0,
                    {{"F5:0.25 A5:0.25 C6:0.25 F6:0.25 A6:0.25 C7:1.5", pluck, 0.7F},
                     {"r:1.25 F6:0.5 A6:0.5 C7:1", bell, 0.22F},
                     {"F3:1 C4:1 F4:1", bass, 0.45F}},
                    room, -1.0);
  }
}

Sound ringClear() {
  Sound sound = Sound::silence(kRate, 1.5);
  mixInto(sound, riser(0.35, 500.0, 5000.0, 61), 0.0, 0.6F);
  // At 200 bpm a beat is 0.3 s, so beat 1.1 is 0.33 s, just after the riser's peak at 0.85 * 0.35
  // = 0.30 s. Both melodies use the same start and last 4 beats; move them together.
  renderPart(sound, 200.0, melody("G5:0.5 C6:0.5 E6:0.5 G6:0.5 C7:2", 1.1), bell, 0.45F);
  renderPart(sound, 200.0, melody("C5:0.5 E5:0.5 G5:0.5 C6:2.5", 1.1), marimba, 0.5F);
  masterOneShot(sound, RoomSettings{0.6, 0.45, 0.22F}, -1.0);
  return sound;
}

Sound newKnife() {
  Sound sound = Sound::silence(kRate, 1.8);
  mixInto(sound, riser(0.3, 1500.0, 8000.0, 71), 0.0, 0.5F);
  // The blade's ring: two bells a fifth apart, then a sparkle run.
  renderPart(sound, 120.0, melody("E6:2", 0.6), bell, 0.6F);
  renderPart(sound, 120.0, melody("B6:2", 0.6), bell, 0.35F);
  // This run counts in its own tempo: beat 2.0 at 240 bpm is 0.5 s, while the bells' beat 0.6 at
  // 120 bpm is 0.3 s, where the riser ends.
  renderPart(sound, 240.0, melody("E6:0.5 G#6:0.5 B6:0.5 E7:2", 2.0), pluck, 0.35F);
  masterOneShot(sound, RoomSettings{0.65, 0.4, 0.25F}, -1.0);
  return sound;
}

Sound badge() {
  return jingle(1.8, 200.0,
                {{"C6:0.5 E6:0.5 G6:0.5 C7:0.5 E7:2", bell, 0.45F},
                 {"C5:0.5 G5:0.5 C6:0.5 E6:0.5 G6:2", pluck, 0.4F},
                 {"C4:2 G4:2", pad, 0.25F}},
                {0.65, 0.4, 0.25F}, -1.0);
}

Sound levelComplete() {
  Sound sound = Sound::silence(kRate, 3.6);
  constexpr double kBpm = 132.0;
  // "Ta-ta-ta-taaa, ta-da!" in C, over a bass walk and a big last chord.
  renderPart(sound, kBpm, melody("G4:0.33 G4:0.33 G4:0.34 C5:1.5 A4:0.5 C5:0.5 E5:2.5"), brass, 0.5F);
  // The leading rests place the big chord on beat 4. The rests here, in the next brass line, the
  // bell and the pad, and the bass notes before its last C3, must keep adding up to 4.
  renderPart(sound, kBpm, melody("r:3 E4:0.5 F4:0.5 G4:2.5"), brass, 0.3F);
  renderPart(sound, kBpm, melody("r:4 C4:2.5"), brass, 0.3F);
  renderPart(sound, kBpm, melody("r:1 C6:0.5 E6:0.5 G6:0.5 C7:0.5 r:1 E6:0.5 G6:0.5 C7:2"), bell, 0.2F);
  renderPart(sound, kBpm, melody("C3:1 G2:1 C3:1 F2:0.5 G2:0.5 C3:2.5"), bass, 0.55F);
  renderPart(sound, kBpm, melody("r:4 C3:2.5"), pad, 0.3F);
  mixInto(sound, kick(kRate), 0.0, 0.5F);
  mixInto(sound, kick(kRate), 60.0 / kBpm * 1.0, 0.5F);
  // Beat 4 at 132 bpm is about 1.82 s. The shimmer starts there too and ends near 3.42 s, inside
  // the 3.6 s buffer.
  mixInto(sound, kick(kRate), 60.0 / kBpm * 4.0, 0.6F);
  mixInto(sound, shimmer(1.6, 81), 60.0 / kBpm * 4.0, 0.25F);
  masterOneShot(sound, RoomSettings{0.65, 0.45, 0.2F}, -1.0);
  return sound;
}

Sound gameOver() {
  // The sad trombone, kept gentle: four falling notes, the last one wobbling away.
  Sound sound = Sound::silence(kRate, 3.2);
  constexpr double kBpm = 100.0;
  renderPart(sound, kBpm, melody("G4:0.9 r:0.1 F#4:0.9 r:0.1 F4:0.9"), brass, 0.6F);
  // The lambda fixes the vibrato depth so the four-argument voice fits the three-argument
  // Instrument type.
  const Instrument trombone = [](int rate, double hz, double gate) { return brassWithVibrato(rate, hz, gate, 0.025); };
  // The falling line above fills 2.9 beats, so starting at beat 3.0 leaves the same 0.1 beat gap
  // as between its other notes. The vibrato fades in after 0.15 s, so a long note is needed to
  // hear it.
  renderPart(sound, kBpm, melody("E4:2.2", 3.0), trombone, 0.6F);
  renderPart(sound, kBpm, melody("C3:1 B2:1 Bb2:1 A2:2.2"), bass, 0.4F);
  masterOneShot(sound, RoomSettings{0.55, 0.5, 0.18F}, -1.5);
  return sound;
}

}  // namespace orchard::synth
