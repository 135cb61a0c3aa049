#pragma once
// PIANOWIN, the three-octave piano keyboard at the top of the main window:
// played with the mouse or with the computer keyboard (keys forwarded by
// the main window), with the letters of the playing keys, the right-click
// markers and the inverted box of the sounding key. Its logic is
// PianoKeyboard's; this window draws that state and turns events into its
// calls. Every note it sounds goes through the note-sound operation it is
// given, and is reported with keyPlayed.
//
// A disabled piano (during playback) gets neither clicks nor keys.

#include <QWidget>
#include <functional>

#include "editor/piano_keyboard.h"

namespace tonbo::pikola {

// The note-sound operation: 60..115 sounds, anything else silences.
using NoteSoundFn = std::function<void(int pitch)>;

class PIANOWIN : public QWidget, private PianoOutput {
  Q_OBJECT

 public:
  static constexpr QRgb kWhiteMarker = 0xFF8080FF;  // RGB(128, 128, 255)
  static constexpr QRgb kBlackMarker = 0xFF0000C0;  // RGB(0, 0, 192)

  PIANOWIN(NoteSoundFn noteSound, QWidget* parent = nullptr);

  const PianoKeyboard& keys() const { return keys_; }

  // Messages from the main window (playback).
  void PianoPlayKey(int pitch);
  void PianoMarkKey();
  // A key forwarded by the main window, by scan code; `firstPress` is false
  // for an auto-repeat.
  void KeyDown(int scanCode, bool firstPress);
  void KeyUp(int scanCode);

 signals:
  void keyPlayed(int pitch);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void NoteSound(int pitch) override;
  void PianoKeyPlayed(int pitch) override;
  void GiveFocusBack();

  NoteSoundFn noteSound_;
  PianoKeyboard keys_;
};

}  // namespace tonbo::pikola
