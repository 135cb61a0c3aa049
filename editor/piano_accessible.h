#pragma once
// The piano as a screen reader meets it: a group of 36 keys, each a button
// named by its note and the octave digit the score shows ("ド1" in Japanese,
// "C1" in English), where it stands on the screen.

namespace tonbo::pikola {

// Installs the piano's accessible interface; the piano's constructor calls
// it, once is enough.
void InstallPianoAccessibility();

}  // namespace tonbo::pikola
