// What opening a file leaves out of the editor's part, found from the files
// as they are opened, and the notice that names it.
#include "editor/left_out.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/text_encoding.h"
#include "editor/document_files.h"
#include "editor/editor_messages.h"
#include "editor_fixtures.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using editor_test::ManyNotes;
using test_support::TempDir;

// Opens small files and compares the record of what did not fit the editor's part with one built
// by hand. Each file gets its own converter, score and state, so nothing carries over from the one
// before. Most inputs are MML texts written to a temporary directory, the rest are example files
// copied there. Two tests skip the opening: one hands a melody stream straight to the function
// that works out the record, the other turns finished records into the lines of the notice.
struct Opened {
  explicit Opened(const std::string& path, int pseudoChord = 0) {
    // Set before the file is opened, because it changes the outcome: the same two tracks are
    // reported as one left out with 0 and as two merged with 2.
    converter.state.PseudoChord = pseudoChord;
    result = OpenIntoEditor(converter, score, state, path);
  }
  Converter converter{Program::Editor};
  ScoreEditor score;
  EditorState state;
  OpenResult result;
};

// The pseudo-chord value comes last and has a default, so a case that does not need it can leave
// it off. An expected value of {} means that nothing is left out.
struct FileCase {
  const char* name;
  std::string file;   // the file's name
  std::string bytes;  // its content; "" for an example of that name
  LeftOut expected;
  int pseudoChord = 0;
};

}  // namespace

// Numbers are printed even when zero, the yes-or-no kinds only when set. Tracks(1, 4) reads
// {tracks 1 (4 notes), merged 0, past 0, octaves 0, moved 0}.
void PrintTo(const LeftOut& l, std::ostream* os) {
  *os << "{tracks " << l.tracks << " (" << l.trackNotes << " notes), merged " << l.mergedTracks << ", past "
      << l.notesPastLimit << ", octaves " << l.octaveShift << ", moved " << l.pitchesMoved
      << (l.instruments ? ", instruments" : "") << (l.volumes ? ", volumes" : "") << (l.comments ? ", comments" : "")
      << (l.chords ? ", chords" : "") << (l.tempoChanges ? ", tempo changes" : "") << "}";
}

namespace {

// Both numbers describe only what stayed outside the part. The first track is the one taken in, so
// a file with cdef in one track and cegc in the next is Tracks(1, 4).
LeftOut Tracks(int tracks, int notes) {
  LeftOut l;
  l.tracks = tracks;
  l.trackNotes = notes;
  return l;
}

TEST(LeftOut, IsFoundInEveryKindOfFileThatHoldsMoreThanThePart) {
  LeftOut twoTracksExample = Tracks(1, 19);
  twoTracksExample.instruments = twoTracksExample.volumes = twoTracksExample.comments = true;
  LeftOut twoTracksMidi = Tracks(1, 19);
  twoTracksMidi.instruments = true;
  LeftOut manyNotes;
  // The notice test further down names 2048 as the limit, which makes this 4508 - 2048 = 2460.
  manyNotes.notesPastLimit = 4508 - kPartCapacity;
  LeftOut low;
  // A positive shift means the notes were raised: the O3 case goes up three octaves, and the O9
  // case goes down one.
  low.octaveShift = 3;
  LeftOut high;
  high.octaveShift = -1;
  LeftOut instruments;
  instruments.instruments = instruments.volumes = true;
  LeftOut chords;
  chords.chords = true;
  LeftOut comments;
  comments.comments = true;
  LeftOut tempo;
  tempo.tempoChanges = true;
  LeftOut merged;
  // Counts the tracks that went into the merge, the first included, unlike the count of left-out
  // tracks, which starts from the second.
  merged.mergedTracks = 2;

  // A double-byte character whose second byte is a "T": skipped whole, it
  // is no tempo.
  const std::string sa = Utf8ToCp932("サ");
  // Confirms the premise of the double-byte case: サ is 83 54 in CP932, and 54 is the letter T.
  // With other bytes that case would pass without testing anything.
  ASSERT_EQ(sa.size(), 2u);
  ASSERT_EQ(sa[1], 'T');

  // Some cases mark a boundary. A track of rests alone is not counted, so {r1}{O6 c}{O6 d e} after
  // the first track gives two tracks with 1 + 2 = 3 notes. A second quoted text counts as a
  // comment, but not when the first is empty. A tempo counts only when it differs from the one in
  // force.
  const FileCase cases[] = {
      {"the two-track example", "two_tracks.mml", "", twoTracksExample},
      {"two tracks", "a.mml", "T120{L4 O7 cdef}{L4 O6 cegc}", Tracks(1, 4)},
      {"three tracks, one of rests", "a.mml", "T120{L4 O7 cdef}{r1}{O6 c}{O6 d e}", Tracks(2, 3)},
      {"a MIDI file of two tracks", "two_tracks.mid", "", twoTracksMidi},
      {"4508 notes", "a.mml", ManyNotes(4508), manyNotes},
      {"2048 notes", "a.mml", ManyNotes(2048), {}},
      {"pitches below the editor's range", "a.mml", "T120{L4 O3 c d e}", low},
      {"pitches above it", "a.mml", "T120{L4 O9 c d e}", high},
      {"instruments and volumes", "a.mml", "T120{@24 V100 L4 O7 c d}", instruments},
      {"a chord", "a.mml", "T120{L4 O7 c=e=g d}", chords},
      {"a line comment", "a.mml", "; a tune\nT120{O7 c}", comments},
      {"a // comment", "a.mml", "T120{O7 c // the end\n}", comments},
      {"a block comment", "a.mml", "T120{O7 c /* d */ e}", comments},
      {"quoted text beyond the title", "a.mml", "'Song' 'by me' T120{O7 c}", comments},
      {"a tempo change", "a.mml", "T120{O7 c T90 d}", tempo},
      {"the same tempo again", "a.mml", "T120{O7 c T120 d}", {}},
      {"a double-byte character", "a.mml", "T120{O7 c " + sa + " d}", {}},
      {"the title, a tempo and notes", "a.mml", "'Song' T120{L8 O7 c d e r4}", {}},
      {"an empty title", "a.mml", "'' 'Song' T120{O7 c}", {}},
      {"two tracks merged", "a.mml", "T120{L4 O7 cdef}{L4 O6 cegc}", merged, 2},
  };
  for (const FileCase& c : cases) {
    // A new directory for each case, since many of them use the same file name.
    TempDir dir;
    const std::string path = c.bytes.empty() ? dir.Write(c.file, test_support::ReadFile(test_support::Example(c.file)))
                                             : dir.WriteText(c.file, c.bytes);
    const Opened o(path, c.pseudoChord);
    EXPECT_EQ(o.result.leftOut, c.expected) << c.name;
    EXPECT_EQ(o.state.DocumentLeftOut, c.expected) << c.name;
    // The notice must be empty exactly when the record is, so a file that fits whole opens without
    // a message.
    EXPECT_EQ(o.result.notice.empty(), !c.expected.Any()) << c.name;
  }
}

// A pitch byte above 127 and a key shift past the part's range both move
// notes into 2..127, as the editor-part writer does.
TEST(LeftOut, PitchesMovedIntoTheRangeAreCounted) {
  // In the first case 200 and 230 are above 127. In the second only 120 + 12 = 132 is outside, as
  // 110 becomes 122. In the third 10 and 2 fall to -2 and -10, while 60 becomes 48. The last shows
  // that both ends, 2 and 127, belong to the range.
  struct Case {
    std::vector<uint8_t> notes;  // pitch bytes of quarter notes
    int keyShift;
    int moved;
  } cases[] = {
      {{72, 200, 230}, 0, 2},
      {{120, 110, 60}, 12, 1},
      {{10, 2, 60}, -12, 2},
      {{2, 127}, 0, 0},
  };
  for (const Case& c : cases) {
    MelodyStream stream;
    // One 16-bit value opens the stream, then each note is a pitch byte followed by its 16-bit
    // length, 240 for a quarter note.
    stream.Put16(120);
    for (uint8_t p : c.notes) {
      stream.Put(p);
      stream.Put16(240);
    }
    ConversionState state;
    ExportSettings settings;
    settings.KeyShift = c.keyShift;
    const LeftOut l = WhatOpeningLeftOut(state, settings, stream, {}, {}, 6);
    EXPECT_EQ(l.pitchesMoved, c.moved) << c.keyShift;
    // The key shift is in semitones. The cases use whole octaves, so the division is exact: 12
    // gives 1 and -12 gives -1.
    EXPECT_EQ(l.octaveShift, c.keyShift / 12);
  }
}

TEST(LeftOut, EachKindHasItsLineInTheNotice) {
  LeftOut l;
  l.tracks = 2;
  l.trackNotes = 30;
  l.notesPastLimit = 2460;
  l.octaveShift = -2;
  l.pitchesMoved = 3;
  l.instruments = true;
  l.chords = true;
  l.tempoChanges = true;
  l.comments = true;
  // Comparing the whole list also fixes the order of the lines. A shift of -2 is worded as lowered
  // by 2 octaves, without a sign, and several tracks are named as a group starting from the
  // second.
  EXPECT_EQ(messages::LeftOutLines(l),
            (std::vector<std::string>{"2 トラック目からの 2 トラック（音符 30 個）", "2048 個より後の音符 2460 個",
                                      "元の音の高さ（2 オクターブ下げて入れました）",
                                      "音域 2～127 の外の音 3 個（端の高さにしました）", "音色の指定",
                                      "和音（一番高い音だけを入れました）", "途中のテンポの変化", "コメント"}));
  // Covers the kinds the first record leaves unset, and the wording for a single track. Unset
  // kinds add no line, and the merge line comes before the volumes whatever order the fields were
  // set in.
  LeftOut one;
  one.tracks = 1;
  one.trackNotes = 19;
  one.volumes = true;
  one.mergedTracks = 3;
  EXPECT_EQ(
      messages::LeftOutLines(one),
      (std::vector<std::string>{"2 トラック目（音符 19 個）",
                                "3 トラックの分かれと重なる音（擬似和音化で 1 本にまとめました）", "音量の指定"}));
}

// The notice names the file as a person can read it, even from CP932
// bytes, and for an MML document says what saving over it would do.
TEST(LeftOut, TheNoticeNamesTheFileAndWhatASaveOverWouldDo) {
  TempDir dir;
  const std::string name = Utf8ToCp932("曲") + ".mml";
  const Opened o(dir.WriteText(name, "T120{L4 O7 cdef}{L4 O6 cegc}"));
  EXPECT_EQ(o.result.title, "PIKOLA[曲.mml]");
  EXPECT_EQ(o.result.notice,
            "「曲.mml」の次の内容は、楽譜に入っていません。\n\n・2 トラック目（音符 4 個）\n\n"
            "「MMLで上書き保存」でこのファイルに保存すると、これらはファイルからなくなります。");
  const Opened midi(dir.Write("two.mid", test_support::ReadFile(test_support::Example("two_tracks.mid"))));
  // Finding the opening sentence first proves that there is a notice, so the missing sentence
  // about saving over the file cannot pass on an empty text.
  EXPECT_NE(midi.result.notice.find("「two.mid」の次の内容は"), std::string::npos) << midi.result.notice;
  EXPECT_EQ(midi.result.notice.find("上書き保存"), std::string::npos) << midi.result.notice;
}

}  // namespace
}  // namespace tonbo
