// The rows of the format table: the one place that names every reader,
// writer and export settings model. It sits with the formats so that the
// table's interface and lookups in core need none of them.
#include "core/format_table.h"

#include <cstdint>
#include <span>
#include <vector>

#include "core/midi_reader.h"
#include "core/midi_writer.h"
#include "core/mml_reader.h"
#include "core/mml_writer.h"
#include "formats/als.h"
#include "formats/als_dialog.h"
#include "formats/chara_melody.h"
#include "formats/cmd_dialog.h"
#include "formats/imelody_dialog.h"
#include "formats/imelody_reader.h"
#include "formats/imelody_whole.h"
#include "formats/imelody_writer.h"
#include "formats/jsky.h"
#include "formats/jsky_dialog.h"
#include "formats/mail_base64.h"
#include "formats/mozio.h"
#include "formats/mozio_dialog.h"
#include "formats/pana_melody.h"
#include "formats/pmd_dialog.h"
#include "formats/wam.h"
#include "formats/xpmail_dat.h"

namespace tonbo {
namespace {

std::vector<uint8_t> DecodedMail(std::span<const uint8_t> text, MailDecodeMode mode) {
  FixedBuffer decoded(text.size());
  DecodeMailBase64(text, decoded, mode);
  return {decoded.view().begin(), decoded.view().end()};
}

// An i-melody file begins "melo"; anything else is taken for its mail text.
bool DecodeMldMail(std::span<const uint8_t> in, std::vector<uint8_t>& plain) {
  if (!in.empty() && in[0] == 'm') return false;
  plain = DecodedMail(in, MailDecodeMode::IMelody);
  return true;
}

// X-PmailDX base64 text (no marker line) begins with 'A' or 'B'.
bool DecodeDatMail(std::span<const uint8_t> in, std::vector<uint8_t>& plain) {
  if (in.empty() || (in[0] != 'A' && in[0] != 'B')) return false;
  plain = DecodedMail(in, MailDecodeMode::Dat);
  return true;
}

void EncodeMldMail(std::span<const uint8_t> file, std::vector<uint8_t>& text) {
  FixedBuffer encoded(2 * file.size() + 10);
  EncodeMailBase64(file, encoded);
  text.assign(encoded.view().begin(), encoded.view().end());
}

// One row per format. Readers and writers are registered here as they exist.
const FormatInfo kFormats[] = {
    {.key = "als",
     .name = "ALS",
     .displayName = "Audio/X-Alpha5ﾌｧｲﾙ(*.als)",
     .extensions = {".als"},
     .mimeType = "audio/x-als-melody",
     .editorSourceType = 1,
     .playerSourceType = 1,
     .targetKind = 1,
     .reader = ReadAls,
     .writer = WriteAls,
     .dialog = OpenAlsDialog,
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesAlsOptions},
    {.key = "cmd",
     .name = "chara-melody",
     .displayName = "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)",
     .extensions = {".cmd"},
     .mimeType = "audio/x-chara-melody",
     .editorSourceType = 2,
     .playerSourceType = 2,
     .targetKind = 2,
     .reader = ReadCmd,
     .writer = WriteCmd,
     .dialog = OpenCmdDialog,
     .marks = {"]]", "*6*6"},
     .uses = kUsesMelodyTitle | kUsesHeader | kUsesTempo | kUsesKeyShift | kUsesNoteLimit},
    {.key = "pmd",
     .name = "Pana-melody",
     .displayName = "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)",
     .extensions = {".pmd"},
     .mimeType = "audio/x-pana-melody",
     .editorSourceType = 3,
     .playerSourceType = 3,
     .targetKind = 3,
     .reader = ReadPmd,
     .writer = WritePmd,
     .dialog = OpenPmdDialog,
     .uses = kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument},
    {.key = "mml",
     .name = "MML",
     .displayName = "MMLﾌｧｲﾙ(*.mml;*.mmlc)",
     .extensions = {".mml", ".mmlc"},
     .mimeType = "audio/x-mml-melody",
     .editorSourceType = 4,
     .playerSourceType = 4,
     .targetKind = 4,
     .reader = ReadMml,
     .writer = WriteMml,
     .uses = kUsesMelodyTitle | kUsesTranspose},
    {.key = "mid",
     .name = "MIDI",
     .displayName = "MIDIﾌｧｲﾙ(*.mid;*.rmi)",
     .extensions = {".mid", ".rmi"},
     .mimeType = "audio/midi",
     .editorSourceType = 5,
     .playerSourceType = 5,
     .targetKind = 5,
     .reader = ReadMidi,
     .writer = WriteMidi,
     .marks = {"MThd"},
     .uses = kUsesMelodyTitle | kUsesVelocity | kUsesProgram | kUsesSilentTrack | kUsesTranspose},
    {.key = "mozio",
     .name = "MOZIO",
     .displayName = "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)",
     .extensions = {".mmd", ".mel", ".sml"},
     .mimeType = "audio/x-mozio-melody",
     .editorSourceType = 6,
     .playerSourceType = 6,
     .targetKind = 6,
     .reader = ReadMozio,
     .writer = WriteMozio,
     .dialog = OpenMozioDialog,
     .writtenExtensions = 3,
     .marks = {"<MEL"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesCopyProhibit | kUsesTriplet16},
    {.key = "wam",
     .name = "WAM",
     .displayName = "AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)",
     .extensions = {".wam"},
     .mimeType = "audio/x-wam-melody",
     .editorSourceType = 7,
     .playerSourceType = 7,
     .reader = ReadWam,
     .marks = {"AsMe"}},
    {.key = "mld",
     .name = "i-melody",
     .displayName = "iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)",
     .extensions = {".mld"},
     .mimeType = "audio/x-i-melody",
     .editorSourceType = 8,
     .playerSourceType = 8,
     .targetKind = 8,
     .reader = ReadMld,
     .writer = WriteMld,
     .dialog = OpenMldDialog,
     .mailDecode = DecodeMldMail,
     .mailEncode = EncodeMldMail,
     .marks = {"melo"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument | kUsesCopyProhibit | kUsesMail,
     .whole = ReadMldWhole},
    {.key = "mld-mail",
     .name = "i-melody mail text",
     .displayName = "iﾒﾛﾃﾞｨｰﾒｰﾙ貼付用ﾃｷｽﾄ(*.txt)",
     .extensions = {},
     .targetKind = 8,
     .writer = WriteMld,
     .dialog = OpenMldDialog,
     .mailText = true,
     .outputExtension = ".txt",
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit | kUsesInstrument | kUsesCopyProhibit},
    {.key = "smd",
     .name = "J-SKY",
     .displayName = "通常ﾌｧｲﾙ(smd)",
     .extensions = {".smd"},
     .mimeType = "audio/x-j-sky-melody",
     .editorSourceType = 9,
     .playerSourceType = 9,
     .targetKind = 9,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog,
     .marks = {"\x1B$D"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit},
    {.key = "smz",
     .name = "J-SKY, transfer prohibited",
     .displayName = "転送禁止ﾌｧｲﾙ(smz)",
     .extensions = {".smz"},
     .mimeType = "audio/x-j-sky-melody",
     .editorSourceType = 10,
     .playerSourceType = 9,
     .targetKind = 9,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog,
     .marks = {"\x1B$D"},
     .uses = kUsesTitle | kUsesTempo | kUsesKeyShift | kUsesNoteLimit},
    {.key = "dat",
     .name = "X-PmailDX",
     .displayName = "X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)",
     .extensions = {".dat"},
     // No MIME type: the bytes have no mark (any tempo code, then any
     // notes), and .dat is every program's extension.
     .editorSourceType = 11,
     .playerSourceType = 10,
     .reader = ReadDat,
     .mailDecode = DecodeDatMail},
};

}  // namespace

std::span<const FormatInfo> Formats() { return kFormats; }

}  // namespace tonbo
