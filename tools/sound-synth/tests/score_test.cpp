/*
 * Pins down the melody notation: which names and tokens are accepted, the numbers they give and
 * how beats add up. Nothing is rendered, so no instrument is needed.
 */
#include "tools/sound-synth/synth/score.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orchard::synth {
namespace {

TEST(NoteNumber, ReadsNamesAccidentalsAndOctaves) {
  struct Case {
    const char* name;
    int midi;
  };
  // Cb4 is one below C4, so the flat crosses into the octave beneath.
  for (const Case& c : {Case{"C4", 60}, Case{"A4", 69}, Case{"C#4", 61}, Case{"Bb3", 58}, Case{"B9", 131},
                        Case{"C0", 12}, Case{"Cb4", 59}}) {
    EXPECT_EQ(noteNumber(c.name), c.midi) << c.name;
  }
}

TEST(NoteNumber, RejectsMalformedNames) {
  for (const char* name : {"", "H4", "C", "C#", "c4", "C4x", "C-1", "E#10"}) {
    EXPECT_THROW(noteNumber(name), std::invalid_argument) << name;
  }
}

TEST(Melody, PlacesNotesOneAfterAnotherAndSkipsRests) {
  // The double space checks that empty gaps are skipped. E4 starts at 4 + 0.5 + 1 = 5.5.
  const std::vector<Note> notes = melody("C4:0.5 r:1  E4:2", 4.0, 0.5F);
  ASSERT_EQ(notes.size(), 2U);
  EXPECT_DOUBLE_EQ(notes[0].beat, 4.0);
  EXPECT_DOUBLE_EQ(notes[0].beats, 0.5);
  EXPECT_DOUBLE_EQ(notes[1].beat, 5.5);
  EXPECT_DOUBLE_EQ(notes[1].midi, 64.0);
  EXPECT_FLOAT_EQ(notes[1].velocity, 0.5F);
}

TEST(Melody, NamesTheBadToken) {
  for (const char* text : {"C4", "C4:", "C4:x", "C4:0", "C4:-1", "Q4:1", "C4:1x"}) {
    try {
      // A valid token comes first, so the parser must fail partway through the text.
      melody(std::string("D4:1 ") + text);
      FAIL() << "accepted " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find('"'), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace orchard::synth
