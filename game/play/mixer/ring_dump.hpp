#pragma once
// The trace's "ring" dump section: the mixer's count, Modules.TotalFruit, and the ring in play with its
// fruits and bombs (path, tag, whether a knife has struck it, children left), each with its world
// position [x, y] as the ring has its own. Read at dump time through
// scene-wide lookups; without a mixer or a ring those parts dump as null.

namespace orchard {

class Runtime;

// Adds (or replaces) the section on the runtime.
void AddRingDumpSection(Runtime& runtime);

}  // namespace orchard
