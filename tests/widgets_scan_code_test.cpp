// The PC scan code of a key event: from the native scan code (evdev + 8, as
// X11 and Wayland give it) and, without one, from the Qt key.

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <vector>

#include "tests/widgets_support.h"
#include "widgets/scan_code.h"

namespace tonbo {
namespace {

using widgets_test::App;

// Records the scan code of every key press and release it receives.
class KeyRecorder : public QWidget {
 public:
  // Presses and releases are kept apart, so each list shows its own order; how the two interleave
  // is not recorded.
  std::vector<int> pressed, released;

 protected:
  // The whole event is passed on, since PcScanCode needs its native code, key and modifiers.
  void keyPressEvent(QKeyEvent* e) override { pressed.push_back(PcScanCode(*e)); }
  void keyReleaseEvent(QKeyEvent* e) override { released.push_back(PcScanCode(*e)); }
};

// -1 stands for "no single event arrived". It cannot be confused with 0, which the tables expect
// for a key without a scan code.
struct Sent {
  int press = -1, release = -1;
};

// Builds both events by hand so that the native scan code can be chosen; 0 stands for an event
// that has none. sendEvent delivers before it returns, so the recorder needs neither to be shown
// nor to have an event loop running.
Sent Send(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, const QString& text = {}) {
  App();
  KeyRecorder recorder;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, nativeScanCode, 0, 0, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, nativeScanCode, 0, 0, text);
  QApplication::sendEvent(&recorder, &press);
  QApplication::sendEvent(&recorder, &release);
  Sent sent;
  // Exactly one event is required: a lost or doubled one leaves -1, which matches no expected
  // code.
  if (recorder.pressed.size() == 1) sent.press = recorder.pressed[0];
  if (recorder.released.size() == 1) sent.release = recorder.released[0];
  return sent;
}

// evdev is the plain kernel number without the offset. For Z, 44 is stored, 52 is sent and 0x2C,
// again 44, is expected.
struct NativeCase {
  const char* what;
  int evdev;
  int key;  // what Qt would report; the native code must win
  int scanCode;
};

// Several keys share a code, so the result does not tell them apart: evdev 75 and 105 both give
// 0x4B, 83 and 111 both 0x53, and the two Ctrl keys, 29 and 97, both 0x1D.
const NativeCase kNative[] = {
    // The main block: evdev equals the PC scan code.
    {"Esc", 1, Qt::Key_Escape, 0x01},
    {"1", 2, Qt::Key_1, 0x02},
    {"Backspace", 14, Qt::Key_Backspace, 0x0E},
    {"P", 25, Qt::Key_P, 0x19},
    {"left Ctrl", 29, Qt::Key_Control, 0x1D},
    {"S", 31, Qt::Key_S, 0x1F},
    {"Z", 44, Qt::Key_Z, 0x2C},
    {"M", 50, Qt::Key_M, 0x32},
    {". as ろ's neighbour", 52, Qt::Key_Period, 0x34},
    {"space", 57, Qt::Key_Space, 0x39},
    {"F12", 88, Qt::Key_F12, 0x58},
    // The keypad with NumLock off already gives the cursor codes.
    {"keypad 4 as Left", 75, Qt::Key_Left, 0x4B},
    {"keypad . as Delete", 83, Qt::Key_Delete, 0x53},
    // The separate cursor block and the other keys that differ.
    {"Left", 105, Qt::Key_Left, 0x4B},
    {"Right", 106, Qt::Key_Right, 0x4D},
    {"Up", 103, Qt::Key_Up, 0x48},
    {"Down", 108, Qt::Key_Down, 0x50},
    {"Home", 102, Qt::Key_Home, 0x47},
    {"End", 107, Qt::Key_End, 0x4F},
    {"Delete", 111, Qt::Key_Delete, 0x53},
    {"right Ctrl", 97, Qt::Key_Control, 0x1D},
    {"ろ", 89, Qt::Key_Backslash, 0x73},
    {"Page Up", 104, Qt::Key_PageUp, 0x49},
    {"Page Down", 109, Qt::Key_PageDown, 0x51},
    {"Insert", 110, Qt::Key_Insert, 0x52},
    {"keypad Enter", 96, Qt::Key_Enter, 0x1C},
    {"right Alt", 100, Qt::Key_Alt, 0x38},
    {"￥", 124, Qt::Key_yen, 0x7D},
    // Keys without a PC scan code give 0, never a code of another key.
    {"a media key", 163, Qt::Key_MediaNext, 0},
    {"KEY_KATAKANA", 90, Qt::Key_Katakana, 0},
};

// The offset of 8 is added here and not in the table. Press and release must give the same code,
// or a key that went down could not be matched when it comes up.
TEST(ScanCode, FromTheNativeScanCode) {
  for (const NativeCase& c : kNative) {
    const Sent sent = Send(c.key, Qt::NoModifier, quint32(c.evdev + 8));
    EXPECT_EQ(sent.press, c.scanCode) << c.what << " pressed";
    EXPECT_EQ(sent.release, c.scanCode) << c.what << " released";
  }
}

TEST(ScanCode, TheNativeCodeNamesThePlaceNotTheLetter) {
  // A French keyboard reports Key_W where the Z of the piano sits.
  EXPECT_EQ(Send(Qt::Key_W, Qt::NoModifier, 44 + 8, "w").press, 0x2C);
  // The reverse case: evdev 17 is 0x11, although Key_Z by itself would give 0x2C.
  EXPECT_EQ(Send(Qt::Key_Z, Qt::NoModifier, 17 + 8, "z").press, 0x11);
}

// Key and modifiers are given as Qt reports them together, so Shift+1 is stored as Key_Exclam with
// Shift and not as Key_1.
struct KeyCase {
  const char* what;
  int key;
  Qt::KeyboardModifiers modifiers;
  int scanCode;
};

// Without a native code the key has to be led back to a place on a Japanese keyboard, where "@"
// and ":" need no Shift. Shifted and plain characters of one key agree: Key_1 and Key_Exclam give
// 0x02, Key_Backslash and Key_Underscore 0x73. The keypad modifier decides between twins:
// Key_Minus is 0x4A with it and 0x0C without, and Key_4 with it is 0x4B, the same as Left.
const KeyCase kByKey[] = {
    {"piano Z", Qt::Key_Z, Qt::NoModifier, 0x2C},
    {"piano X", Qt::Key_X, Qt::NoModifier, 0x2D},
    {"piano C", Qt::Key_C, Qt::NoModifier, 0x2E},
    {"piano M", Qt::Key_M, Qt::NoModifier, 0x32},
    {"piano S", Qt::Key_S, Qt::NoModifier, 0x1F},
    {"piano J", Qt::Key_J, Qt::NoModifier, 0x24},
    {"Ctrl+P, P", Qt::Key_P, Qt::ControlModifier, 0x19},
    {"Ctrl+A, A", Qt::Key_A, Qt::ControlModifier, 0x1E},
    {"Ctrl+T, T", Qt::Key_T, Qt::ControlModifier, 0x14},
    {"Q", Qt::Key_Q, Qt::NoModifier, 0x10},
    {"L", Qt::Key_L, Qt::NoModifier, 0x26},
    {"1", Qt::Key_1, Qt::NoModifier, 0x02},
    {"0", Qt::Key_0, Qt::NoModifier, 0x0B},
    {"Shift+1, !", Qt::Key_Exclam, Qt::ShiftModifier, 0x02},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, 0x1D},
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 0x2A},
    {"space", Qt::Key_Space, Qt::NoModifier, 0x39},
    {".", Qt::Key_Period, Qt::NoModifier, 0x34},
    {"ろ, \\", Qt::Key_Backslash, Qt::NoModifier, 0x73},
    {"Shift+ろ, _", Qt::Key_Underscore, Qt::ShiftModifier, 0x73},
    {"￥", Qt::Key_yen, Qt::NoModifier, 0x7D},
    {"@", Qt::Key_At, Qt::NoModifier, 0x1A},
    {":", Qt::Key_Colon, Qt::NoModifier, 0x28},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 0x0E},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 0x53},
    {"Left", Qt::Key_Left, Qt::NoModifier, 0x4B},
    {"Right", Qt::Key_Right, Qt::NoModifier, 0x4D},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0x48},
    {"Down", Qt::Key_Down, Qt::NoModifier, 0x50},
    {"Home", Qt::Key_Home, Qt::NoModifier, 0x47},
    {"End", Qt::Key_End, Qt::NoModifier, 0x4F},
    {"Return", Qt::Key_Return, Qt::NoModifier, 0x1C},
    {"F1", Qt::Key_F1, Qt::NoModifier, 0x3B},
    {"F10", Qt::Key_F10, Qt::NoModifier, 0x44},
    {"F11", Qt::Key_F11, Qt::NoModifier, 0x57},
    {"keypad 4 with NumLock on", Qt::Key_4, Qt::KeypadModifier, 0x4B},
    {"keypad Left with NumLock off", Qt::Key_Left, Qt::KeypadModifier, 0x4B},
    {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 0x4A},
    {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, 0x37},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0x1C},
    {"-", Qt::Key_Minus, Qt::NoModifier, 0x0C},
    {"a media key", Qt::Key_MediaNext, Qt::NoModifier, 0},
};

// A native code of 0 makes PcScanCode use the key. The media key shows that a key with no entry
// gives 0 here too.
TEST(ScanCode, WithoutANativeCodeByTheQtKey) {
  for (const KeyCase& c : kByKey) {
    const Sent sent = Send(c.key, c.modifiers, 0);
    EXPECT_EQ(sent.press, c.scanCode) << c.what << " pressed";
    EXPECT_EQ(sent.release, c.scanCode) << c.what << " released";
  }
}

// QTest's key events carry no native scan code, so tests that drive the windows with keyClick
// depend on the path by Qt key.
TEST(ScanCode, QTestKeyClicksGoThroughTheQtKey) {
  App();
  KeyRecorder recorder;
  QTest::keyClick(&recorder, Qt::Key_Z);
  QTest::keyClick(&recorder, Qt::Key_Left);
  QTest::keyClick(&recorder, Qt::Key_P, Qt::ControlModifier);
  // QTest presses Ctrl itself around the P, as a person does.
  EXPECT_EQ(recorder.pressed, (std::vector<int>{0x2C, 0x4B, 0x1D, 0x19}));
  // The last two are the other way round from the presses: P (0x19) comes up while Ctrl (0x1D) is
  // still held.
  EXPECT_EQ(recorder.released, (std::vector<int>{0x2C, 0x4B, 0x19, 0x1D}));
}

}  // namespace
}  // namespace tonbo
