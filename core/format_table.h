#pragma once
// The one table of formats: extensions, SourceType in editor and player,
// TargetKind, reader, writer and export-settings dialog. The converter, the
// programs' file dialogs, tonbo and the tests all read it. Its rows are in
// formats/format_rows.cpp, beside the formats they name.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/format_kinds.h"
#include "core/whole_midi.h"

namespace tonbo {

class ExportDialogModel;

using ReaderFn = void (*)(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
using WriterFn = void (*)(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                          OutputBuffer& out);
// Opens the format's export settings dialog model for the last read melody.
// `rememberedNoteLimit` is what this dialog keeps between openings (its last
// OK's note limit, 0 at program start); the owner keeps one per dialog and
// the model updates it on OK.
using DialogFn = std::unique_ptr<ExportDialogModel> (*)(const ConversionState& state, const ExportSettings& settings,
                                                        unsigned& rememberedNoteLimit);
// A format whose files may come as base64 mail text: decodes `in` into
// `plain` when it is such text; false when it is the file itself.
using MailDecodeFn = bool (*)(std::span<const uint8_t> in, std::vector<uint8_t>& plain);
// The written file as mail text, for ExportSettings.MailBase64.
using MailEncodeFn = void (*)(std::span<const uint8_t> file, std::vector<uint8_t>& text);

// What a format's writer takes from tonbo's flags, for the help and for
// the warnings about flags that do not apply to the target.
enum WriterUses : unsigned {
  kUsesTitle = 1u << 0,         // ExportSettings.Title as the title
  kUsesMelodyTitle = 1u << 1,   // the melody's own title (ConversionState.Title)
  kUsesHeader = 1u << 2,        // ExportSettings.Title as the chara-melody header
  kUsesTempo = 1u << 3,         // ExportSettings.Tempo
  kUsesKeyShift = 1u << 4,      // ExportSettings.KeyShift
  kUsesNoteLimit = 1u << 5,     // ExportSettings.NoteLimit
  kUsesInstrument = 1u << 6,    // ExportSettings.Instrument
  kUsesCopyProhibit = 1u << 7,  // ExportSettings.CopyProhibit
  kUsesTriplet16 = 1u << 8,     // ExportSettings.AllowTripletSixteenths
  kUsesMail = 1u << 9,          // ExportSettings.MailBase64
  kUsesAlsOptions = 1u << 10,   // the three ALS check boxes
  kUsesVelocity = 1u << 11,     // ConversionState.Velocity
  kUsesProgram = 1u << 12,      // ConversionState.Program
  kUsesSilentTrack = 1u << 13,  // ConversionState.SilentTrack
  kUsesTranspose = 1u << 14,    // ConversionState.Transpose
};

struct FormatInfo {
  std::string_view key;                        // tonbo's name for it ("mid", "mozio", ...)
  std::string_view name;                       // what a person calls it ("i-melody", "J-SKY")
  std::string_view displayName;                // the file dialogs' description (UTF-8; translated as "Format")
  std::array<std::string_view, 3> extensions;  // lower case, with the dot
  std::string_view mimeType;                   // MIME type of its files (resources/desktop/); "" when
                                               // nothing in them or their name could tell them apart
  int editorSourceType = kSourceUnknown;       // kSourceUnknown: the editor does not read it
  int playerSourceType = kSourceUnknown;       // kSourceUnknown: the player does not read it
  int targetKind = kTargetNone;                // kTargetNone: not written
  ReaderFn reader = nullptr;                   // null: not read (written only)
  WriterFn writer = nullptr;                   // null: not written (read only)
  DialogFn dialog = nullptr;                   // null: exported without settings dialog
  MailDecodeFn mailDecode = nullptr;           // null: never read from mail text
  MailEncodeFn mailEncode = nullptr;           // null: MailBase64 does not apply
  bool mailText = false;                       // written as base64 mail text
  std::string_view outputExtension = {};       // extension of written files when not the first
  int writtenExtensions = 1;                   // how many of the extensions a save offers
  // Byte strings one of which every file of the format holds where its
  // reader looks (after mail decoding): bytes without any are plainly not
  // this format. None: the reader takes any bytes as a melody.
  std::array<std::string_view, 2> marks = {};
  unsigned uses = 0;  // WriterUses bits
  // The whole reading into MIDI, for formats whose files hold more than one
  // line a part; null: MIDI is written from the stream.
  WholeReaderFn whole = nullptr;

  // The open dialogs: where each program lists the format among its
  // filters (1 first, after the one of every melody file; rows at the same
  // place share one filter); 0: not offered, though a name typed, dropped
  // or given on the command line still opens.
  int editorOpenFilter = 0;
  int playerOpenFilter = 0;
  // The player's filter text when it is not displayName (UTF-8, context
  // "Format"): the one filter of both J-SKY rows.
  std::string_view playerOpenText = {};
  // The editor marks a melody read from it as not to be transferred.
  bool transferProhibited = false;
  // The tempos the writer takes as given: tonbo refuses a --tempo outside
  // them (0, the writer's default, always passes). 0..0: any.
  int tempoMin = 0;
  int tempoMax = 0;
  // The editor's save dialog offers the kinds of file a target comes in,
  // and the one chosen gives the extension: a row's saveKinds name one kind
  // for each of its extensions (UTF-8, context "FileDialog"), a row
  // savedAsKind is one kind by its displayName. A target without kinds is
  // saved under an "every file" filter.
  std::array<std::string_view, 3> saveKinds = {};
  bool savedAsKind = false;

  bool Reads() const { return reader != nullptr; }
  bool LimitsTempo() const { return tempoMax != 0; }
  bool Writes() const { return targetKind != kTargetNone && writer != nullptr; }
  std::string_view WriteExtension() const { return outputExtension.empty() ? extensions[0] : outputExtension; }
};

std::span<const FormatInfo> Formats();

const FormatInfo* FormatByExtension(std::string_view extension);  // ".mid", any case
const FormatInfo* FormatByEditorSource(int sourceType);
const FormatInfo* FormatByPlayerSource(int sourceType);
const FormatInfo* FormatByTarget(int targetKind);  // the plain (not mail) writer
// A writable format by tonbo's output names: an extension without the dot
// ("mid", "mel", "smz") or a key ("mld-mail").
const FormatInfo* FormatForOutputName(std::string_view name);
// A readable format by a name for its input: its key or one of its
// extensions without the dot ("mid", "rmi", "mozio", "mel").
const FormatInfo* FormatForInputName(std::string_view name);
// Whether `file` holds one of the format's marks (always, for a format
// without marks).
bool HoldsFormatMark(const FormatInfo& f, std::span<const uint8_t> file);
// tonbo's output names of a writable format (its written extensions without
// the dot, or its key for mail text).
std::vector<std::string> OutputNames(const FormatInfo& f);

// One filter of a program's open dialog, in the order of the rows' places:
// the description (the source text of its translation, context "Format")
// and the patterns of every row at that place ("*.smd;*.smz").
struct FormatFilter {
  std::string_view description;
  std::string patterns;
};
std::vector<FormatFilter> OpenDialogFilters(Program program);
// The patterns of a row's extensions: "*.mmd;*.mel;*.sml".
std::string PatternsOf(const FormatInfo& f);

// Lower-case extension of a path's file name, from its last dot ("" if none).
std::string ExtensionOf(std::string_view path);

}  // namespace tonbo
