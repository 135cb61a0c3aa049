#pragma once
// The numbers that name formats to the converter: a SourceType says which
// reader an input goes through, a TargetKind which writer makes the output.
// Each keeps the number it has always had; the format table
// (core/format_table.h) gives each row its numbers, and code names them by
// these constants. The two programs number two of their sources differently:
// only the editor tells transfer-prohibited J-SKY files apart, so X-PmailDX
// is 11 there and 10 in the player.

namespace tonbo {

// The two programs, which number some of their sources differently.
enum class Program { Editor, Player };

// SourceType values outside the formats.
inline constexpr int kSourceUnknown = 0;  // no reader: the program does not open it
inline constexpr int kSourcePlayList = -1;
inline constexpr int kSourceFolder = -2;
inline constexpr int kSourceEditorPart = 20;

// SourceTypes of the formats, the same in both programs unless named for one.
inline constexpr int kSourceAls = 1;
inline constexpr int kSourceCmd = 2;
inline constexpr int kSourcePmd = 3;
inline constexpr int kSourceMml = 4;
inline constexpr int kSourceMidi = 5;
inline constexpr int kSourceMozio = 6;
inline constexpr int kSourceWam = 7;
inline constexpr int kSourceMld = 8;
inline constexpr int kSourceJsky = 9;  // the player's every J-SKY file, the editor's plain one
inline constexpr int kEditorSourceJskyProhibited = 10;
inline constexpr int kEditorSourceDat = 11;
inline constexpr int kPlayerSourceDat = 10;

// Whether a SourceType names a format (rather than nothing, a folder or a
// play list).
inline constexpr bool IsFormatSource(int sourceType) { return sourceType > kSourceUnknown; }

// TargetKinds. WAM and X-PmailDX are not written.
inline constexpr int kTargetNone = 0;
inline constexpr int kTargetAls = 1;
inline constexpr int kTargetCmd = 2;
inline constexpr int kTargetPmd = 3;
inline constexpr int kTargetMml = 4;
inline constexpr int kTargetMidi = 5;
inline constexpr int kTargetMozio = 6;
inline constexpr int kTargetMld = 8;   // the file or, with ExportSettings.MailBase64, its mail text
inline constexpr int kTargetJsky = 9;  // ".smd" and ".smz" alike
inline constexpr int kTargetEditorPart = 20;

}  // namespace tonbo
