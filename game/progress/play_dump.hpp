#pragma once
// The trace's dump sections of the game state: "Modules" (the global record) and "play" (the level
// screen's score, bar target and shown value and background picture, the waiting knife's Playable and
// cantPlay, the lives and the timer). Each is read at dump time through scene-wide lookups; a missing
// part dumps as null.

namespace orchard {

class Runtime;

// Adds (or replaces) both sections on the runtime.
void AddPlayDumpSections(Runtime& runtime);

}  // namespace orchard
