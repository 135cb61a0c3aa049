// The rows of the format table: the one place that names every reader,
// writer and export settings model. It sits with the formats so that the
// table's interface and lookups in core need none of them.
#include "core/format_table.h"
#include "core/ui_text.h"

#include <cstdint>
#include <span>
#include <vector>

#include "core/midi_reader.h"
#include "core/midi_writer.h"
#include "core/mml_reader.h"
#include "core/mml_writer.h"
#include "formats/als.h"
#include "formats/als_dialog.h"
#include "formats/cmd.h"
#include "formats/cmd_dialog.h"
#include "formats/dat.h"
#include "formats/jsky.h"
#include "formats/jsky_dialog.h"
#include "formats/mail_base64.h"
#include "formats/mld_dialog.h"
#include "formats/mld_reader.h"
#include "formats/mld_whole.h"
#include "formats/mld_writer.h"
#include "formats/mozio.h"
#include "formats/mozio_dialog.h"
#include "formats/pmd.h"
#include "formats/pmd_dialog.h"
#include "formats/wam.h"

namespace tonbo {
namespace {

// The common part of DecodeMldMail and DecodeDatMail, which differ in the mode and in how they
// recognise their text. No failure is reported from here: whatever the decoder left in the buffer
// is the result, and for empty text the buffer has no room at all. A caller that must tell good
// text from bad has to look at the decoded bytes.
std::vector<uint8_t> DecodedMail(std::span<const uint8_t> text, MailDecodeMode mode) {
  // Base64 makes at most three bytes of four characters, so a buffer as long as the text is
  // enough: 400 characters give up to 300 bytes, and line breaks in the text only add to the spare
  // room.
  FixedBuffer decoded(text.size());
  DecodeMailBase64(text, decoded, mode);
  // The bytes are copied because decoded is destroyed on return and a view of it would dangle. The
  // braces pick the iterator-range constructor, since the iterators do not convert to uint8_t
  // elements.
  return {decoded.view().begin(), decoded.view().end()};
}

// An i-melody file begins "melo"; anything else is taken for its mail text.
bool DecodeMldMail(std::span<const uint8_t> in, std::vector<uint8_t>& plain) {
  // One byte is enough to tell the two forms apart: the bytes "mel" are "bWVs" in base64, so the
  // base64 of an i-melody file begins with 'b', while base64 beginning with 'm' would decode to a
  // first byte of 0x98..0x9B. On false, plain is left as it was and the input is itself the file.
  // Empty input does not stop here but goes on to the decoder as mail text.
  if (!in.empty() && in[0] == 'm') return false;
  plain = DecodedMail(in, MailDecodeMode::Mld);
  // True means that the input was taken for mail text and plain was replaced, not that plain holds
  // a usable file; the "melo" mark is not checked here.
  return true;
}

// X-PmailDX base64 text (no marker line) begins with 'A' or 'B'.
bool DecodeDatMail(std::span<const uint8_t> in, std::vector<uint8_t>& plain) {
  // The first base64 character carries the top six bits of the first byte, which in these files is
  // the tempo code. 'A' is 0 and 'B' is 1, so they stand for first bytes 0..3 and 4..7, which
  // takes in the codes 0..5 that have a tempo in ReadDat. In a binary file those codes are bytes
  // far below 'A' (0x41), so the two forms do not overlap for them. The empty test must come
  // first, as in[0] needs a byte to read; unlike in DecodeMldMail, empty input is not taken for
  // mail.
  if (in.empty() || (in[0] != 'A' && in[0] != 'B')) return false;
  plain = DecodedMail(in, MailDecodeMode::Dat);
  return true;
}

// The counterpart of DecodeMldMail: takes the finished binary file and replaces text with its mail
// form. In the table only the "mld" row names it; the "mld-mail" row shares the writer and dialog
// and sets mailText instead.
void EncodeMldMail(std::span<const uint8_t> file, std::vector<uint8_t>& text) {
  // Base64 writes four characters for every three bytes or part of three, so twice the size leaves
  // room for line breaks as well: 300 bytes become 400 characters in a buffer of 610. The 10 is
  // for tiny files, where padding weighs most: 1 byte becomes 4 characters, more than 2 * 1. An
  // encoder that puts more text around the base64 needs a larger allowance here.
  FixedBuffer encoded(2 * file.size() + 10);
  EncodeMailBase64(file, encoded);
  // Drops what text held before and copies the characters out while encoded still exists.
  text.assign(encoded.view().begin(), encoded.view().end());
}

// One row per format. Readers and writers are registered here as they exist.
const FormatInfo kFormats[] = {
    {.key = "als",
     .name = "ALS",
     .displayName = UI_TEXT_NOOP("Format", "Audio/X-Alpha5ﾌｧｲﾙ(*.als)"),
     .extensions = {".als"},
     .mimeType = "audio/x-als-melody",
     .editorSourceType = kSourceAls,
     .playerSourceType = kSourceAls,
     .targetKind = kTargetAls,
     .reader = ReadAls,
     .writer = WriteAls,
     .dialog = OpenAlsDialog,
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesAlsOptions,
     .editorOpenFilter = 1,
     .playerOpenFilter = 1},
    {.key = "cmd",
     .name = "chara-melody",
     .displayName = UI_TEXT_NOOP("Format", "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)"),
     .extensions = {".cmd"},
     .mimeType = "audio/x-chara-melody",
     .editorSourceType = kSourceCmd,
     .playerSourceType = kSourceCmd,
     .targetKind = kTargetCmd,
     .reader = ReadCmd,
     .writer = WriteCmd,
     .dialog = OpenCmdDialog,
     .marks = {"]]", "*6*6"},
     .uses = kUsesMelodyTitle | kUsesHeader | kUsesTempo | kUsesKeyShift | kUsesNoteLimit,
     .editorOpenFilter = 2,
     .playerOpenFilter = 3},
    {.key = "pmd",
     .name = "Pana-melody",
     .displayName = UI_TEXT_NOOP("Format", "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)"),
     .extensions = {".pmd"},
     .mimeType = "audio/x-pana-melody",
     .editorSourceType = kSourcePmd,
     .playerSourceType = kSourcePmd,
     .targetKind = kTargetPmd,
     .reader = ReadPmd,
     .writer = WritePmd,
     .dialog = OpenPmdDialog,
     .uses = kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument,
     .editorOpenFilter = 3,
     .playerOpenFilter = 4},
    {.key = "mml",
     .name = "MML",
     .displayName = UI_TEXT_NOOP("Format", "MMLﾌｧｲﾙ(*.mml;*.mmlc)"),
     .extensions = {".mml", ".mmlc"},
     .mimeType = "audio/x-mml-melody",
     .editorSourceType = kSourceMml,
     .playerSourceType = kSourceMml,
     .targetKind = kTargetMml,
     .reader = ReadMml,
     .writer = WriteMml,
     .uses = kUsesMelodyTitle | kUsesTranspose,
     .editorOpenFilter = 6,
     .playerOpenFilter = 9},
    {.key = "mid",
     .name = "MIDI",
     .displayName = UI_TEXT_NOOP("Format", "MIDIﾌｧｲﾙ(*.mid;*.rmi)"),
     .extensions = {".mid", ".rmi"},
     .mimeType = "audio/midi",
     .editorSourceType = kSourceMidi,
     .playerSourceType = kSourceMidi,
     .targetKind = kTargetMidi,
     .reader = ReadMidi,
     .writer = WriteMidi,
     .marks = {"MThd"},
     .uses = kUsesMelodyTitle | kUsesVelocity | kUsesProgram | kUsesSilentTrack | kUsesTranspose,
     .editorOpenFilter = 7,
     .playerOpenFilter = 10},
    {.key = "mozio",
     .name = "MOZIO",
     .displayName = UI_TEXT_NOOP("Format", "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)"),
     .extensions = {".mmd", ".mel", ".sml"},
     .mimeType = "audio/x-mozio-melody",
     .editorSourceType = kSourceMozio,
     .playerSourceType = kSourceMozio,
     .targetKind = kTargetMozio,
     .reader = ReadMozio,
     .writer = WriteMozio,
     .dialog = OpenMozioDialog,
     .writtenExtensions = 3,
     .marks = {"<MEL"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesCopyProhibit | kUsesTriplet16,
     .editorOpenFilter = 5,
     .playerOpenFilter = 6,
     .saveKinds = {UI_TEXT_NOOP("FileDialog", "AN-X31Severﾌｧｲﾙ"), UI_TEXT_NOOP("FileDialog", "ﾄﾞｯﾄiﾌｧｲﾙ"),
                   UI_TEXT_NOOP("FileDialog", "ﾄﾞｯﾄi試聴用ﾌｧｲﾙ")}},
    {.key = "wam",
     .name = "WAM",
     .displayName = UI_TEXT_NOOP("Format", "AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)"),
     .extensions = {".wam"},
     .mimeType = "audio/x-wam-melody",
     .editorSourceType = kSourceWam,
     .playerSourceType = kSourceWam,
     .reader = ReadWam,
     .marks = {"AsMe"},
     .playerOpenFilter = 7},
    {.key = "mld",
     .name = "i-melody",
     .displayName = UI_TEXT_NOOP("Format", "iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)"),
     .extensions = {".mld"},
     .mimeType = "audio/x-i-melody",
     .editorSourceType = kSourceMld,
     .playerSourceType = kSourceMld,
     .targetKind = kTargetMld,
     .reader = ReadMld,
     .writer = WriteMld,
     .dialog = OpenMldDialog,
     .mailDecode = DecodeMldMail,
     .mailEncode = EncodeMldMail,
     .marks = {"melo"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument | kUsesCopyProhibit | kUsesMail,
     .whole = ReadMldWhole,
     .editorOpenFilter = 4,
     .playerOpenFilter = 5,
     .tempoMin = kMldTempoMin,
     .tempoMax = kMldTempoMax},
    {.key = "mld-mail",
     .name = "i-melody mail text",
     .displayName = UI_TEXT_NOOP("Format", "iﾒﾛﾃﾞｨｰﾒｰﾙ貼付用ﾃｷｽﾄ(*.txt)"),
     .extensions = {},
     .targetKind = kTargetMld,
     .writer = WriteMld,
     .dialog = OpenMldDialog,
     .mailText = true,
     .outputExtension = ".txt",
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument | kUsesCopyProhibit,
     .tempoMin = kMldTempoMin,
     .tempoMax = kMldTempoMax},
    {.key = "smd",
     .name = "J-SKY",
     .displayName = UI_TEXT_NOOP("Format", "通常ﾌｧｲﾙ(smd)"),
     .extensions = {".smd"},
     .mimeType = "audio/x-j-sky-melody",
     .editorSourceType = kSourceJsky,
     .playerSourceType = kSourceJsky,
     .targetKind = kTargetJsky,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog,
     .marks = {"\x1B$D"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit,
     .playerOpenFilter = 8,
     .playerOpenText = UI_TEXT_NOOP("Format", "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.smd;*.smz)"),
     .savedAsKind = true},
    {.key = "smz",
     .name = "J-SKY, transfer prohibited",
     .displayName = UI_TEXT_NOOP("Format", "転送禁止ﾌｧｲﾙ(smz)"),
     .extensions = {".smz"},
     .mimeType = "audio/x-j-sky-melody",
     .editorSourceType = kEditorSourceJskyProhibited,
     .playerSourceType = kSourceJsky,
     .targetKind = kTargetJsky,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog,
     .marks = {"\x1B$D"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit,
     .playerOpenFilter = 8,
     .playerOpenText = UI_TEXT_NOOP("Format", "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.smd;*.smz)"),
     .transferProhibited = true,
     .savedAsKind = true},
    {.key = "dat",
     .name = "X-PmailDX",
     .displayName = UI_TEXT_NOOP("Format", "X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)"),
     .extensions = {".dat"},
     // No MIME type: the bytes have no mark (any tempo code, then any
     // notes), and .dat is every program's extension.
     .editorSourceType = kEditorSourceDat,
     .playerSourceType = kPlayerSourceDat,
     .reader = ReadDat,
     .mailDecode = DecodeDatMail,
     .playerOpenFilter = 2},
};

}  // namespace

// The rows have static storage, so the span and pointers to rows stay valid after the call, and
// its length follows the array when a row is added. Row order matters to a search that stops at
// its first match, because some rows share values: "mld" comes before "mld-mail" with the same
// targetKind, and "smd" before "smz" with the same playerSourceType, targetKind and marks.
std::span<const FormatInfo> Formats() { return kFormats; }

}  // namespace tonbo
