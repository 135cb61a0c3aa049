#pragma once
// The PC scan code of a key event. All key handling of both programs is
// written with the scan codes of a PC keyboard (0x1D Ctrl, 0x39 the space
// bar, 0x4B Left, 0x73 the Japanese ろ key, ...), which name a key's place
// on the keyboard whatever the layout: the piano plays "ZXCVBNM" as places,
// not as letters.
//
// Under X11 and Wayland Qt's native scan code is the evdev key code plus 8.
// Evdev codes equal PC scan codes for the main block (1..88) and the keypad;
// the separate cursor block and a few other keys are mapped here (Left 105
// to 0x4B, Right 106 to 0x4D, Up 103 to 0x48, Down 108 to 0x50, Home 102 to
// 0x47, End 107 to 0x4F, Delete 111 to 0x53, right Ctrl 97 to 0x1D, ろ 89 to
// 0x73, and the other keys of the extended block to their base code). Where
// an event has no native scan code (the offscreen platform of the tests,
// events made by a program) the key is found by its Qt key and keypad flag,
// as it sits on a Japanese 106-key keyboard.

class QKeyEvent;

namespace tonbo {

// The scan code (1..0x7F), or 0 for a key that has none.
int PcScanCode(const QKeyEvent& event);

}  // namespace tonbo
