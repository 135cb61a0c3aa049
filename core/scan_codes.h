#pragma once
// The PC keyboard scan codes both programs' key handling is written with.
// The toolkit's key events are translated to these in one place (widgets/);
// the editor's and the player's logic see only the codes.

namespace tonbo::scan {

inline constexpr int kEsc = 0x01;
inline constexpr int kBackspace = 0x0E;
inline constexpr int kQ = 0x10;
inline constexpr int kT = 0x14;
inline constexpr int kY = 0x15;
inline constexpr int kO = 0x18;
inline constexpr int kP = 0x19;
inline constexpr int kCtrl = 0x1D;
inline constexpr int kA = 0x1E;
inline constexpr int kS = 0x1F;
inline constexpr int kD = 0x20;
inline constexpr int kF = 0x21;
inline constexpr int kG = 0x22;
inline constexpr int kH = 0x23;
inline constexpr int kJ = 0x24;
inline constexpr int kLeftShift = 0x2A;
inline constexpr int kZ = 0x2C;
inline constexpr int kX = 0x2D;
inline constexpr int kC = 0x2E;
inline constexpr int kV = 0x2F;
inline constexpr int kB = 0x30;
inline constexpr int kN = 0x31;
inline constexpr int kM = 0x32;
inline constexpr int kComma = 0x33;
inline constexpr int kPeriod = 0x34;
inline constexpr int kRightShift = 0x36;
inline constexpr int kSpace = 0x39;
inline constexpr int kF1 = 0x3B;
inline constexpr int kHome = 0x47;
inline constexpr int kUp = 0x48;
inline constexpr int kLeft = 0x4B;
inline constexpr int kRight = 0x4D;
inline constexpr int kEnd = 0x4F;
inline constexpr int kDown = 0x50;
inline constexpr int kDelete = 0x53;
inline constexpr int kRo = 0x73;  // the ろ key right of the slash on a Japanese keyboard
// Not a key: the main window's request that the score follow its caret.
inline constexpr int kScoreFollow = 0xFF;

}  // namespace tonbo::scan
