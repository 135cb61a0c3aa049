#pragma once
// Note names as the score and the file properties show them, in Shift-JIS:
// 休 for a rest, ～ for a tie, and for a note its name by pitch modulo 12
// (ド ド# レ ... ｼ), the sharp sign one byte after the two-byte name.

#include <string>

namespace tonbo::pikola {

std::string NoteNameCp932(int pitch);
// The octave digit the editor shows: pitch / 12 - 5 for 60..119, else -1.
inline int OctaveDigit(int pitch) { return pitch >= 60 && pitch <= 119 ? pitch / 12 - 5 : -1; }

}  // namespace tonbo::pikola
