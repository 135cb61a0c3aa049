/*
 * Maps points and scan codes to pitches and keeps the state of the sounding key. Mouse and
 * keyboard input both end in Press and Release, which flip the key's mark and report to the
 * output. The mark is found through PianoSoundingPitch, so the order of changing the pitch and
 * toggling the mark matters throughout.
 */
#include "editor/piano_keyboard.h"

#include "core/scan_codes.h"

namespace tonbo::pikola {
namespace {

constexpr std::array<int, 7> kWhiteSemitones{0, 2, 4, 5, 7, 9, 11};

}  // namespace

int PianoKeyboard::SemitoneOfWhite(int white) { return kWhiteSemitones[std::size_t(white)]; }

// The lowest octave starts at 12 * 6 = 72; the black key after white key 1 in octave 1 is 12 * 7 +
// 2 + 1 = 87.
int PianoKeyboard::Key::Pitch() const { return 12 * (6 + octave) + SemitoneOfWhite(white) + (black ? 1 : 0); }

std::optional<PianoKeyboard::Key> PianoKeyboard::KeyAt(int x, int y) {
  if (y < 0 || y > kHeight || x < 0) return std::nullopt;
  const int octave = x / kOctaveWidth;
  const int xo = x % kOctaveWidth;
  if (octave > 2) return std::nullopt;
  // Black keys are tested first because they lie over the white ones. At x 60 in the upper half,
  // (60 - 20) % 32 = 8 is below 24, so it is the black key after white key 1. At x 100 the sum
  // also fits, but no black key follows white key 2, so the point falls through to white key 100 /
  // 32 = 3.
  if (y < kBlackHeight && xo >= kBlackOffset && (xo - kBlackOffset) % kWhiteWidth < kBlackWidth) {
    const int b = (xo - kBlackOffset) / kWhiteWidth;
    if (HasBlackAfter(b)) return Key{octave, b, true};
  }
  return Key{octave, xo / kWhiteWidth, false};
}

std::optional<PianoKeyboard::Key> PianoKeyboard::KeyOfPitch(int pitch) {
  if (pitch < kLowestPitch || pitch > kHighestPitch) return std::nullopt;
  const int octave = pitch / 12 - 6;
  const int semitone = pitch % 12;
  for (int w = 0; w < 7; ++w) {
    if (SemitoneOfWhite(w) == semitone) return Key{octave, w, false};
    if (HasBlackAfter(w) && SemitoneOfWhite(w) + 1 == semitone) return Key{octave, w, true};
  }
  return std::nullopt;
}

PianoRect PianoKeyboard::MarkRect(int pitch) {
  const int k = pitch / 12 - 6;
  const auto key = KeyOfPitch(pitch);
  if (!key) return {kOctaveWidth * k, kHeight + 1, 12, 20};  // outside the window
  const int x = kOctaveWidth * k + kWhiteWidth * key->white;
  return key->black ? PianoRect{x + 26, 20, 12, 16} : PianoRect{x + 10, 50, 12, 20};
}

// Pitches such as 0 and 1 share the spare last slot, so toggling them stays inside the array and
// shows nothing.
int PianoKeyboard::Slot(int pitch) {
  return pitch >= kLowestPitch && pitch <= kHighestPitch ? pitch - kLowestPitch : kOutside;
}

void PianoKeyboard::PianoPlayKey(int pitch) {
  // Set before the toggle, which looks up its slot by this pitch. The mark of a former key is left
  // alone here; Press clears it beforehand.
  PianoSoundingPitch = pitch;
  ToggleMark();
  output_.NoteSound(pitch);
  output_.PianoKeyPlayed(pitch);
}

void PianoKeyboard::Press(int pitch) {
  // Must run while the old pitch is still stored, or the old key would keep its mark.
  UnmarkSounding();
  PianoSoundingPitch = pitch;
  PianoPlayKey(pitch);
}

void PianoKeyboard::Release() {
  // The toggle needs the pitch that is ending, so the pitch is cleared last.
  ToggleMark();
  output_.NoteSound(0);
  PianoSoundingPitch = 0;
}

void PianoKeyboard::MousePress(int x, int y) {
  if (const auto key = KeyAt(x, y)) Press(key->Pitch());
}

void PianoKeyboard::MouseMove(int x, int y) {
  const auto key = KeyAt(x, y);
  // Moving within the sounding key does not strike it again.
  if (key && key->Pitch() != PianoSoundingPitch) Press(key->Pitch());
}

void PianoKeyboard::MouseRelease() { Release(); }

bool PianoKeyboard::RightPress(int x, int y) {
  const auto key = KeyAt(x, y);
  // Markers cannot be changed while a key sounds.
  if (!key || PianoSoundingPitch != 0) return false;
  bool& marker = markers_[std::size_t(key->octave)][MarkerSlot(*key)];
  marker = !marker;
  return true;
}

int PianoKeyboard::NoteKeyPitch(int scanCode) const {
  int semitone;
  switch (scanCode) {
    case scan::kZ: semitone = 0; break;
    case scan::kX: semitone = 2; break;
    case scan::kC: semitone = 4; break;
    case scan::kV: semitone = 5; break;
    case scan::kB: semitone = 7; break;
    case scan::kN: semitone = 9; break;
    case scan::kM: semitone = 11; break;
    case scan::kS: semitone = 1; break;
    case scan::kD: semitone = 3; break;
    case scan::kG: semitone = 6; break;
    case scan::kH: semitone = 8; break;
    case scan::kJ: semitone = 10; break;
    default: return 0;
  }
  // In octave 7 the X key gives 12 * 7 + 2 = 86. As the octave stays within 6 to 8 when changed by
  // key, a note is at least 72 and 0 is free to mean no note key.
  return 12 * PianoOctave + semitone;
}

void PianoKeyboard::KeyDown(int scanCode, bool firstPress) {
  // Ctrl with any key is the main window's and the score's.
  if (scanCode == scan::kCtrl || ctrl_) {
    ctrl_ = true;
    return;
  }
  if (!firstPress) return;
  switch (scanCode) {
    case scan::kComma:
      if (PianoOctave > 6) --PianoOctave;
      return;
    case scan::kPeriod:
      if (PianoOctave < 8) ++PianoOctave;
      return;
    case scan::kEsc:
      if (PianoSoundingPitch != 0) Release();
      return;
    // Pitches 0 and 1, the rest and the tie, go through Press like notes: they silence the sound
    // but are still reported as played.
    case scan::kSpace: Press(0); return;
    case scan::kRo: Press(1); return;
  }
  if (const int pitch = NoteKeyPitch(scanCode)) Press(pitch);
}

void PianoKeyboard::KeyUp(int scanCode) {
  if (scanCode == scan::kCtrl) {
    ctrl_ = false;
    return;
  }
  const int pitch = NoteKeyPitch(scanCode);
  // Compared by semitone because the octave may change while a key is held: Z pressed in octave 7
  // sounds 84, and after a step up its release computes 96, yet both are 0 modulo 12.
  if (pitch != 0 && pitch % 12 == PianoSoundingPitch % 12) Release();
}

}  // namespace tonbo::pikola
