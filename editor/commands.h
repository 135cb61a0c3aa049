#pragma once
// The command identifiers of the editor's main window: its menu items,
// buttons and the length strip send them, and its keys ask for them.

namespace tonbo::pikola {

// Command identifiers of the main window.
namespace command {
inline constexpr int kNew = 1;
inline constexpr int kExit = 2;
inline constexpr int kOpen = 3;
inline constexpr int kAbout = 4;
inline constexpr int kSaveOverAsMml = 5;
inline constexpr int kPlay = 11;
inline constexpr int kStop = 12;
inline constexpr int kSharp = 13;
inline constexpr int kFlat = 14;
inline constexpr int kRest = 15;
inline constexpr int kTie = 16;
inline constexpr int kFirstLength = 20;  // 20..32: length codes 1..13
inline constexpr int kLastLength = 32;
inline constexpr int kExportMidi = 101;
inline constexpr int kExportAls = 105;
inline constexpr int kExportCmd = 106;
inline constexpr int kExportPmd = 107;
inline constexpr int kExportMld = 108;
inline constexpr int kExportMozio = 109;
inline constexpr int kSaveAsNewMml = 111;
inline constexpr int kLoopPlay = 116;
inline constexpr int kFileProperties = 117;
inline constexpr int kCut = 121;
inline constexpr int kCopy = 122;
inline constexpr int kPaste = 123;
inline constexpr int kSelectAll = 124;
inline constexpr int kUndo = 125;
inline constexpr int kRedo = 126;
inline constexpr int kPseudoChord = 130;
inline constexpr int kDetailSettings = 131;
inline constexpr int kHelpContents = 132;
inline constexpr int kExportJsky = 165;
inline constexpr int kExportAudio = 170;
// 180..187: the recent files, newest first.
inline constexpr int kFirstRecentFile = 180;
inline constexpr int kLastRecentFile = 187;
}  // namespace command

}  // namespace tonbo::pikola
