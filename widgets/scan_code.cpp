#include "widgets/scan_code.h"

#include <QKeyEvent>

#include <cstring>
#include <iterator>

namespace tonbo {
namespace {

// X11 and Wayland report the evdev key code plus 8.
constexpr int kEvdevOffset = 8;
// Evdev codes 1..88 are the PC scan codes of the main block and the keypad.
constexpr int kLastPlainEvdev = 88;

struct CodePair {
  int from;
  int to;
};

// The evdev codes beyond the main block that have a PC scan code; an
// extended key (an E0 prefix on the PC) gives its base code.
constexpr CodePair kEvdevBeyondMainBlock[] = {
    {89, 0x73},   // ろ (KEY_RO)
    {92, 0x79},   // 変換
    {93, 0x70},   // カタカナ/ひらがな
    {94, 0x7B},   // 無変換
    {96, 0x1C},   // keypad Enter
    {97, 0x1D},   // right Ctrl
    {98, 0x35},   // keypad /
    {99, 0x37},   // Print Screen
    {100, 0x38},  // right Alt
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
    {119, 0x45},  // Pause
    {124, 0x7D},  // ￥
    {125, 0x5B},  // left Windows key
    {126, 0x5C},  // right Windows key
    {127, 0x5D},  // menu key
};

int FromNative(quint32 native) {
  if (native <= quint32(kEvdevOffset)) return 0;
  const quint32 evdev = native - kEvdevOffset;
  if (evdev <= quint32(kLastPlainEvdev)) return int(evdev);
  for (const CodePair& p : kEvdevBeyondMainBlock)
    if (quint32(p.from) == evdev) return p.to;
  return 0;
}

// Keys of the keypad (Qt marks them with KeypadModifier), NumLock on or off.
constexpr CodePair kKeypad[] = {
    {Qt::Key_7, 0x47},        {Qt::Key_Home, 0x47},   {Qt::Key_8, 0x48},      {Qt::Key_Up, 0x48},
    {Qt::Key_9, 0x49},        {Qt::Key_PageUp, 0x49}, {Qt::Key_Minus, 0x4A},  {Qt::Key_4, 0x4B},
    {Qt::Key_Left, 0x4B},     {Qt::Key_5, 0x4C},      {Qt::Key_Clear, 0x4C},  {Qt::Key_6, 0x4D},
    {Qt::Key_Right, 0x4D},    {Qt::Key_Plus, 0x4E},   {Qt::Key_1, 0x4F},      {Qt::Key_End, 0x4F},
    {Qt::Key_2, 0x50},        {Qt::Key_Down, 0x50},   {Qt::Key_3, 0x51},      {Qt::Key_PageDown, 0x51},
    {Qt::Key_0, 0x52},        {Qt::Key_Insert, 0x52}, {Qt::Key_Period, 0x53}, {Qt::Key_Delete, 0x53},
    {Qt::Key_Asterisk, 0x37}, {Qt::Key_Slash, 0x35},  {Qt::Key_Enter, 0x1C},
};

// Every other key by its Qt key, unshifted and shifted, where it sits on a
// Japanese 106-key keyboard. Letters and digits are added by row below.
// clang-format off
constexpr CodePair kMainKeys[] = {
    {Qt::Key_Escape, 0x01},
    {Qt::Key_Exclam, 0x02},       {Qt::Key_QuoteDbl, 0x03},     {Qt::Key_NumberSign, 0x04},
    {Qt::Key_Dollar, 0x05},       {Qt::Key_Percent, 0x06},      {Qt::Key_Ampersand, 0x07},
    {Qt::Key_Apostrophe, 0x08},   {Qt::Key_ParenLeft, 0x09},    {Qt::Key_ParenRight, 0x0A},
    {Qt::Key_Minus, 0x0C},        {Qt::Key_Equal, 0x0C},        {Qt::Key_AsciiCircum, 0x0D},
    {Qt::Key_AsciiTilde, 0x0D},   {Qt::Key_yen, 0x7D},          {Qt::Key_Bar, 0x7D},
    {Qt::Key_Backspace, 0x0E},    {Qt::Key_Tab, 0x0F},          {Qt::Key_Backtab, 0x0F},
    {Qt::Key_At, 0x1A},           {Qt::Key_QuoteLeft, 0x1A},    {Qt::Key_BracketLeft, 0x1B},
    {Qt::Key_BraceLeft, 0x1B},    {Qt::Key_Return, 0x1C},       {Qt::Key_Enter, 0x1C},
    {Qt::Key_Control, 0x1D},      {Qt::Key_Semicolon, 0x27},    {Qt::Key_Plus, 0x27},
    {Qt::Key_Colon, 0x28},        {Qt::Key_Asterisk, 0x28},     {Qt::Key_Zenkaku_Hankaku, 0x29},
    {Qt::Key_Shift, 0x2A},        {Qt::Key_BracketRight, 0x2B}, {Qt::Key_BraceRight, 0x2B},
    {Qt::Key_Comma, 0x33},        {Qt::Key_Less, 0x33},         {Qt::Key_Period, 0x34},
    {Qt::Key_Greater, 0x34},      {Qt::Key_Slash, 0x35},        {Qt::Key_Question, 0x35},
    {Qt::Key_Backslash, 0x73},    {Qt::Key_Underscore, 0x73},   {Qt::Key_Print, 0x37},
    {Qt::Key_SysReq, 0x37},       {Qt::Key_Alt, 0x38},          {Qt::Key_AltGr, 0x38},
    {Qt::Key_Space, 0x39},        {Qt::Key_CapsLock, 0x3A},     {Qt::Key_Eisu_toggle, 0x3A},
    {Qt::Key_NumLock, 0x45},      {Qt::Key_Pause, 0x45},        {Qt::Key_ScrollLock, 0x46},
    {Qt::Key_Home, 0x47},         {Qt::Key_Up, 0x48},           {Qt::Key_PageUp, 0x49},
    {Qt::Key_Left, 0x4B},         {Qt::Key_Clear, 0x4C},        {Qt::Key_Right, 0x4D},
    {Qt::Key_End, 0x4F},          {Qt::Key_Down, 0x50},         {Qt::Key_PageDown, 0x51},
    {Qt::Key_Insert, 0x52},       {Qt::Key_Delete, 0x53},       {Qt::Key_F11, 0x57},
    {Qt::Key_F12, 0x58},          {Qt::Key_Super_L, 0x5B},      {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_R, 0x5C},      {Qt::Key_Menu, 0x5D},         {Qt::Key_Hiragana_Katakana, 0x70},
    {Qt::Key_Hiragana, 0x70},     {Qt::Key_Katakana, 0x70},     {Qt::Key_Henkan, 0x79},
    {Qt::Key_Muhenkan, 0x7B},
};
// clang-format on

// A row of keys whose scan codes follow each other.
struct KeyRow {
  const char* keys;  // Qt key codes of digits and capital letters are ASCII
  int first;
};

constexpr KeyRow kRows[] = {
    {"1234567890", 0x02},
    {"QWERTYUIOP", 0x10},
    {"ASDFGHJKL", 0x1E},
    {"ZXCVBNM", 0x2C},
};

int Find(const CodePair* table, size_t n, int key) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].from == key) return table[i].to;
  return 0;
}

int FromQtKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (const int code = Find(kKeypad, std::size(kKeypad), key)) return code;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return 0x3B + (key - Qt::Key_F1);
  if (key > 0 && key < 0x80) {
    for (const KeyRow& row : kRows)
      if (const char* at = std::strchr(row.keys, key)) return row.first + int(at - row.keys);
  }
  return Find(kMainKeys, std::size(kMainKeys), key);
}

}  // namespace

int PcScanCode(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return FromNative(event.nativeScanCode());
  return FromQtKey(event.key(), event.modifiers());
}

}  // namespace tonbo
