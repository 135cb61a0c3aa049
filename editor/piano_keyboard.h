#pragma once
// The piano keyboard's logic, free of any window system: three octaves
// (pitches 72..107) on a 672 x 80 window, played with the mouse or the
// computer keyboard, the label octave, the right-click markers and the mark
// of the sounding key.
//
// The mark of the sounding key is an inversion of a small box inside the key
// and two inversions cancel, so the keyboard keeps, per key, whether its box
// is inverted now; the window draws exactly that. Pitches outside the
// keyboard share one slot that nothing shows.

#include <array>
#include <optional>

namespace tonbo::pikola {

// Where the piano's sounds and notes go: the sound engine and the main
// window.
class PianoOutput {
 public:
  virtual ~PianoOutput() = default;
  // The note-sound operation: 60..115 sounds, anything else silences.
  virtual void NoteSound(int pitch) = 0;
  // A key was sounded (the main window enters it as a note).
  virtual void PianoKeyPlayed(int pitch) = 0;
};

struct PianoRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PianoRect&) const = default;
};

class PianoKeyboard {
 public:
  static constexpr int kWidth = 672;
  static constexpr int kHeight = 80;
  static constexpr int kOctaveWidth = 224;
  static constexpr int kWhiteWidth = 32;
  static constexpr int kBlackOffset = 20;
  static constexpr int kBlackWidth = 24;
  static constexpr int kBlackHeight = 40;
  static constexpr int kLowestPitch = 72;
  static constexpr int kHighestPitch = 107;
  static constexpr const char* kWhiteLabels = "ZXCVBNM";
  static constexpr const char* kBlackLabels = "SD GHJ ";

  explicit PianoKeyboard(PianoOutput& output) : output_(output) {}

  int PianoSoundingPitch = 0;
  int PianoOctave = 7;

  // A key of the keyboard: its octave 0..2, its white index 0..6 and whether
  // it is the black key after that white key.
  struct Key {
    int octave = 0;
    int white = 0;
    bool black = false;
    int Pitch() const;
    bool operator==(const Key&) const = default;
  };
  static std::optional<Key> KeyAt(int x, int y);
  static std::optional<Key> KeyOfPitch(int pitch);
  static int SemitoneOfWhite(int white);
  // Whether a black key follows white key w (C, D, F, G, A).
  static bool HasBlackAfter(int white) { return white != 2 && white != 6; }
  // The box the mark inverts inside a key (outside the window for pitches
  // outside the keyboard).
  static PianoRect MarkRect(int pitch);

  // Messages from the main window.
  void PianoPlayKey(int pitch);
  void PianoMarkKey() { ToggleMark(); }

  // Mouse playing: a press sounds the key, a move with only the left button
  // down over another key sounds that one, a release stops the sound.
  void MousePress(int x, int y);
  void MouseMove(int x, int y);
  void MouseRelease();
  // Toggles a key's marker; false when nothing changed.
  bool RightPress(int x, int y);

  // Computer-keyboard playing, keys by scan code. `firstPress` is false for
  // auto-repeats, which do nothing. The release of an auto-repeat never
  // arrives here.
  void KeyDown(int scanCode, bool firstPress);
  void KeyUp(int scanCode);

  // What the window draws.
  bool MarkShown(const Key& key) const { return inverted_[std::size_t(Slot(key.Pitch()))]; }
  bool MarkerOn(const Key& key) const { return markers_[std::size_t(key.octave)][MarkerSlot(key)]; }
  // The octave 0..2 whose keys carry the computer keyboard's letters.
  int LabelOctave() const { return PianoOctave - 6; }

 private:
  static constexpr int kOutside = 36;
  static int Slot(int pitch);
  static std::size_t MarkerSlot(const Key& key) { return std::size_t(key.white + (key.black ? 7 : 0)); }
  bool Marked() const { return inverted_[std::size_t(Slot(PianoSoundingPitch))]; }
  void ToggleMark() { inverted_[std::size_t(Slot(PianoSoundingPitch))] ^= true; }
  void UnmarkSounding() {
    if (Marked()) ToggleMark();
  }
  // A real release: the mark toggled, the sound stopped, nothing sounding.
  void Release();
  void Press(int pitch);
  // The pitch a note key plays in the current octave, 0 when the scan code
  // is no note key.
  int NoteKeyPitch(int scanCode) const;

  PianoOutput& output_;
  bool ctrl_ = false;
  std::array<bool, kOutside + 1> inverted_{};
  std::array<std::array<bool, 14>, 3> markers_{};
};

}  // namespace tonbo::pikola
