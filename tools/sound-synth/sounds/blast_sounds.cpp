#include <cmath>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/noise.hpp"
#include "tools/sound-synth/synth/oscillator.hpp"

namespace orchard::synth {

Sound bombBlast() {
  constexpr int kRate = 22050;
  Noise noise(501);
  Noise debris(502);
  StateVariableFilter rumble(kRate);
  Oscillator boom(Wave::Sine, kRate);
  double nextCrackle = 0.08;
  double crackleStart = -1.0;
  Sound sound = generate(kRate, 1.8, [&](double t) {
    // The crack: a broadband hit in the first milliseconds.
    const double crack = noise.next() * std::exp(-t / 0.006);
    // The thump: a sine falling from 110 Hz to 32 Hz.
    const double thump = boom.next(32.0 + 78.0 * std::exp(-t / 0.12)) * std::exp(-t / 0.45);
    // The roar: noise whose brightness dies away.
    const double cutoff = 150.0 + 3200.0 * std::exp(-t / 0.18);
    const double roar = rumble.process(noise.next(), cutoff, 0.7).low * std::exp(-t / 0.55);
    // Debris: sparse ticks thinning out.
    if (t >= nextCrackle && t < 1.0) {
      crackleStart = t;
      nextCrackle = t + debris.range(0.015, 0.09) * (1.0 + 3.0 * t);
    }
    const double tick =
        crackleStart >= 0.0 ? debris.next() * std::exp(-(t - crackleStart) / 0.003) * std::exp(-t / 0.4) : 0.0;
    return 0.8 * crack + 1.1 * thump + 1.4 * roar + 0.3 * tick;
  });
  saturate(sound, 1.8F);
  masterOneShot(sound, RoomSettings{0.75, 0.6, 0.18F}, -1.0);
  return sound;
}

}  // namespace orchard::synth
