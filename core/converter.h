#pragma once
// The converter: reads an input whole, runs the reader for its SourceType
// into the melody stream, applies the track step, runs the writer for the
// TargetKind and writes the output in one piece. Each program owns one; it
// holds the conversion state, the export settings, the input buffer, the
// stream buffer and ReloadInput. A conversion that fails says which step
// failed and, for a read or write, the file's failure as a value
// (ConvertResult); each program words it in its own language.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/editor_part.h"
#include "core/file_io.h"
#include "core/format_kinds.h"
#include "core/whole_midi.h"

namespace tonbo {

struct FormatInfo;

// The input that stands for the clipboard's text, read as a ".txt" file by
// the program's setting. No path holds a NUL byte, so no file (not even one
// named "clip.txt") is ever taken for it.
inline const std::string kClipboardInput{"\0clip.txt", 9};

// The clipboard's text, the input kClipboardInput. The programs give the
// system clipboard; tests give a fake.
class ClipboardTextSource {
 public:
  virtual ~ClipboardTextSource() = default;
  // The bytes up to the first zero byte, or nothing when there is no text.
  virtual std::optional<std::vector<uint8_t>> ReadClipboardText() = 0;
};

// Which step of a conversion failed. Each program words it in its own
// language from this and `io`.
enum class ConvertFailure {
  None,
  ReadInput,        // the input file could not be read
  NoClipboardText,  // the input was the clipboard, which holds no text
  NoEditorPart,     // the editor's part was asked for, but none is attached
  WriteOutput,      // the output file could not be written
};

struct ConvertResult {
  bool ok = true;
  ConvertFailure failure = ConvertFailure::None;
  // ReadInput and WriteOutput: the failed read or write (its kind, the
  // file, the errno); the others: what failed, in English, in `io.error`.
  IoResult io;
  explicit operator bool() const { return ok; }
  static ConvertResult Failed(ConvertFailure failure, IoResult io) { return {false, failure, std::move(io)}; }
};

class Converter {
 public:
  explicit Converter(Program program);

  ConversionState state;
  ExportSettings settings;
  bool ReloadInput = true;
  // The player's "txtfileas": 1 chara-melody, 2 MML, 3 i-melody mail text,
  // other values none. The editor reads ".txt" as nothing (0).
  int TxtFileAs;
  // Only regular files are read, never a FIFO or device, which could keep
  // a window waiting (the programs); tonbo reads those too.
  bool RegularFilesOnly = false;

  // MIDI is written from the whole reading: a MIDI file as it is, an
  // i-melody file read whole (every channel, chord and tempo change), each
  // with the player's key, speed and volume. False: from the line reading
  // (the melody stream) for every format, MIDI files too.
  bool WholeReading = true;

  Program program() const { return program_; }
  void SetClipboard(ClipboardTextSource* clipboard) { clipboard_ = clipboard; }
  // The editor's part (SourceType 20 and TargetKind 20). The caller redraws
  // the score after a conversion into it.
  void AttachEditorPart(EditorPart* part) { part_ = part; }

  // SourceType of a path by this program's table.
  int SourceTypeFromPath(const std::string& path) const;
  // The same by the name alone, for a path known to name a file.
  int SourceTypeFromName(const std::string& path) const;
  // The bytes the next read takes in place of its input file's (what came
  // on standard input, say).
  void SetInputBytes(std::vector<uint8_t> bytes) { givenInput_ = std::move(bytes); }

  // Without an output path nothing is written; the output stays readable
  // through output() either way.
  ConvertResult ConvertMelody(const std::string& input, const std::optional<std::string>& output, int sourceType,
                              int targetKind);
  // The two halves of ConvertMelody: reading the input into the stream
  // (with the track step), and writing the stream to a target, so that a
  // caller can open the target's settings dialog on the melody in between.
  ConvertResult ReadInput(const std::string& input, int sourceType);
  ConvertResult WriteOutput(const std::optional<std::string>& output, int targetKind);
  ConvertResult ConvertForPlayer(const std::string& input, const std::optional<std::string>& output, int sourceType,
                                 int targetKind);
  // Whether melodies of a SourceType of this program's table are written to
  // MIDI from the whole reading: MIDI files, and formats with a whole reader.
  bool HasWholeReading(int sourceType) const;
  // Whether a melody of `sourceType` written to `targetKind` is written from
  // the whole reading: MIDI output of such a melody, WholeReading on.
  bool TakesWholeReading(int sourceType, int targetKind) const {
    return targetKind == kTargetMidi && WholeReading && HasWholeReading(sourceType);
  }
  // The whole reading of the input read last, with the player's settings,
  // as output() (and written to `output` when given).
  ConvertResult WriteWholeMidi(const std::optional<std::string>& output, int sourceType);
  // What the last whole reading read and wrote.
  const WholeMidi& whole() const { return whole_; }
  // Whether output() is a whole reading.
  bool WroteWholeReading() const { return wroteWhole_; }

  const MelodyStream& stream() const { return *stream_; }
  MelodyStream& stream() { return *stream_; }
  std::span<const uint8_t> input() const { return input_; }
  // The bytes the last conversion produced (or would have written).
  std::span<const uint8_t> output() const { return output_; }

 private:
  const FormatInfo* FormatOf(int sourceType) const;
  ConvertResult LoadInput(const std::string& path);
  void RunReader(int sourceType, bool player);
  void ApplyTrackStep();
  ConvertResult WriteTarget(int targetKind, const std::optional<std::string>& output);
  void FillEditorPart();
  ConvertResult Store(const std::optional<std::string>& output);

  Program program_;
  ClipboardTextSource* clipboard_ = nullptr;
  EditorPart* part_ = nullptr;
  std::vector<uint8_t> input_;
  std::optional<std::vector<uint8_t>> givenInput_;
  std::unique_ptr<MelodyStream> stream_;
  // Kept from one conversion to the next, made when first needed: a new
  // 128 KiB buffer, mapped and zeroed, costs more than converting a small
  // melody.
  std::unique_ptr<OutputBuffer> written_;
  std::unique_ptr<MelodyStream> merged_;
  std::vector<uint8_t> output_;
  WholeMidi whole_;
  bool wroteWhole_ = false;
};

// The conversion of the stream into every format but the editor part, for
// callers that have a stream and want bytes (tonbo, tests).
void WriteStream(int targetKind, const ConversionState& state, const ExportSettings& settings,
                 const MelodyStream& stream, std::vector<uint8_t>& out);
// The same through a writer's buffer the caller keeps between melodies.
void WriteStream(int targetKind, const ConversionState& state, const ExportSettings& settings,
                 const MelodyStream& stream, OutputBuffer& buffer, std::vector<uint8_t>& out);

}  // namespace tonbo
