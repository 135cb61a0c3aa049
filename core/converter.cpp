/*
 * Carries a melody from input bytes to output bytes: a format's reader fills stream_, the track
 * step may merge its tracks, and a format's writer fills output_. ConvertMelody runs these as
 * ReadInput and then WriteTarget, while ConvertForPlayer reads only when ReloadInput is set and
 * has no track step. For MIDI output it may turn to WriteWholeMidi, which starts again from input_
 * and not from stream_. The steps share state, input_ and stream_, so a write works on whatever
 * the last read left there.
 */
#include "core/converter.h"

#include <algorithm>

#include "core/file_io.h"
#include "core/format_table.h"
#include "core/midi_settings.h"
#include "core/octave_fit.h"
#include "core/smf_reader.h"
#include "core/track_merge.h"

namespace tonbo {
namespace {

bool IsClipboardPath(const std::string& path) { return path == kClipboardInput; }

// The bytes a format's reader takes: a file that came as mail text
// (i-melody, X-PmailDX) is decoded into `plain` first, as its row says.
std::span<const uint8_t> ReaderInput(const FormatInfo* f, std::span<const uint8_t> input, std::vector<uint8_t>& plain) {
  // The span returned may point into `plain`, so the caller must keep that vector alive while it
  // uses the span. When decoding reports false, the raw input is read as it is.
  if (f && f->mailDecode && f->mailDecode(input, plain)) return plain;
  return input;
}

// The stream a format without a registered reader yields: the tempo bytes.
void ReadNothing(ConversionState& state, MelodyStream& out) {
  ResetConversionState(state);
  out.Clear();
  out.Put16(120);
  // The track starts at offset 2, just past the tempo bytes.
  state.TrackOffset[0] = 2;
}

int TxtSourceType(int txtFileAs) {
  switch (txtFileAs) {
    case 1: return kSourceCmd;
    case 2: return kSourceMml;
    case 3: return kSourceMld;
    default: return kSourceUnknown;
  }
}

// A buffer of a converter's, made on first use.
template <typename Buffer>
Buffer& Made(std::unique_ptr<Buffer>& buffer) {
  if (!buffer) buffer = std::make_unique<Buffer>();
  return *buffer;
}

}  // namespace

Converter::Converter(Program program)
    : TxtFileAs(program == Program::Player ? 3 : 0), program_(program), stream_(std::make_unique<MelodyStream>()) {}

int Converter::SourceTypeFromPath(const std::string& path) const {
  // The clipboard's name is ruled out first, since it stands for no file on disk. A missing path
  // gets kSourceFolder, the same as a real folder.
  if (!IsClipboardPath(path) && IsFolderOrMissing(path)) return kSourceFolder;
  return SourceTypeFromName(path);
}

int Converter::SourceTypeFromName(const std::string& path) const {
  const std::string ext = ExtensionOf(path);
  if (ext == ".txt") return TxtSourceType(TxtFileAs);
  // The player reads play lists written as UTF-8 (".m3u8") alike.
  if (ext == ".m3u" || (program_ == Program::Player && ext == ".m3u8")) return kSourcePlayList;
  const FormatInfo* f = FormatByExtension(ext);
  if (!f) return kSourceUnknown;
  return program_ == Program::Player ? f->playerSourceType : f->editorSourceType;
}

ConvertResult Converter::LoadInput(const std::string& path) {
  // Cleared before anything can fail, so a failed load leaves no bytes of the previous melody
  // behind.
  input_.clear();
  // Given bytes win over both the clipboard and the path, and serve one load only: after the
  // reset, the next load goes by its path again.
  if (givenInput_) {
    input_ = std::move(*givenInput_);
    givenInput_.reset();
    return {};
  }
  if (IsClipboardPath(path)) {
    // An empty text is still text: it reads as an empty melody.
    auto text = clipboard_ ? clipboard_->ReadClipboardText() : std::nullopt;
    if (!text)
      return ConvertResult::Failed(ConvertFailure::NoClipboardText, IoResult::Failure("the clipboard holds no text"));
    input_ = std::move(*text);
    return {};
  }
  ReadResult read = ReadFile(path, {.regularFilesOnly = RegularFilesOnly});
  if (!read.status) return ConvertResult::Failed(ConvertFailure::ReadInput, std::move(read.status));
  input_ = std::move(read.bytes);
  return {};
}

void Converter::RunReader(int sourceType, bool player) {
  const FormatInfo* f = player ? FormatByPlayerSource(sourceType) : FormatByEditorSource(sourceType);
  // Must outlive the reader call, because `in` may point into it.
  std::vector<uint8_t> plain;
  const std::span<const uint8_t> in = ReaderInput(f, input_, plain);
  if (f && f->reader)
    f->reader(state, in, *stream_);
  else
    ReadNothing(state, *stream_);
  // A transfer-prohibited J-SKY file marks the melody, in the editor only.
  if (!player && f && f->transferProhibited) state.TransferProhibited = 1;
}

void Converter::ApplyTrackStep() {
  if (state.TrackCount <= 1 || state.PseudoChord == 0) return;
  MelodyStream& merged = Made(merged_);
  // The merge reads stream_ while it writes, hence the second buffer. The result is copied back so
  // that the writers need to look only at stream_.
  MergeTracks(state, *stream_, merged);
  stream_->Assign(merged.view());
}

ConvertResult Converter::Store(const std::optional<std::string>& output) {
  if (!output) return {};
  IoResult r = WriteWholeFile(*output, output_);
  if (!r) return ConvertResult::Failed(ConvertFailure::WriteOutput, std::move(r));
  return {};
}

void WriteStream(int targetKind, const ConversionState& state, const ExportSettings& settings,
                 const MelodyStream& stream, std::vector<uint8_t>& out) {
  OutputBuffer buffer;
  WriteStream(targetKind, state, settings, stream, buffer, out);
}

void WriteStream(int targetKind, const ConversionState& state, const ExportSettings& settings,
                 const MelodyStream& stream, OutputBuffer& buffer, std::vector<uint8_t>& out) {
  // The caller's buffer may still hold the previous melody.
  buffer.Clear();
  const FormatInfo* f = FormatByTarget(targetKind);
  if (f && f->writer) {
    f->writer(state, settings, stream, buffer);
  } else {
    // A format whose writer is not registered yields the tempo bytes.
    buffer.Put(stream.At(0));
    buffer.Put(stream.At(1));
  }
  // Mail encoding needs both a format that has an encoder and the setting turned on; it works on
  // the writer's finished bytes and fills `out` itself.
  if (f && f->mailEncode && settings.MailBase64 != 0) {
    f->mailEncode(buffer.view(), out);
    return;
  }
  out.assign(buffer.view().begin(), buffer.view().end());
}

void Converter::FillEditorPart() {
  // Worked out from the first track's pitch range before the writer is handed the settings. It
  // replaces the caller's KeyShift and stays in settings afterwards.
  settings.KeyShift = OctaveFit(state.MinPitch[0], state.MaxPitch[0], 0, kEditorOctaves);
  OutputBuffer buffer;
  WriteEditorPart(state, settings, *stream_, buffer);
  output_.assign(buffer.view().begin(), buffer.view().end());
  // With no part attached, output_ has still been filled.
  if (!part_) return;
  // A CurrentPart out of range falls back to part 0, which keeps the array accesses below in
  // bounds.
  const int p = part_->CurrentPart >= 0 && part_->CurrentPart < kPartCount ? part_->CurrentPart : 0;
  int j = 0;
  // Byte 0 is the tempo, then come pairs of length and pitch. With 7 bytes, j = 0, 1, 2 copies the
  // pairs at 1, 3 and 5; at j = 3 the test 7 < 7 fails, so the part's note count is 3.
  for (; j < kPartCapacity && std::size_t(2 * j + 1) < buffer.length(); ++j) {
    part_->EditorLengths[p][j] = buffer.At(std::size_t(2 * j + 1));
    part_->EditorPitches[p][j] = buffer.At(std::size_t(2 * j + 2));
  }
  part_->PartNoteCount[p] = j;
  part_->EditorTempo = buffer.At(0);
}

ConvertResult Converter::WriteTarget(int targetKind, const std::optional<std::string>& output) {
  wroteWhole_ = false;
  if (targetKind == kTargetEditorPart) {
    FillEditorPart();
    return Store(output);  // opening passes no output path
  }
  WriteStream(targetKind, state, settings, *stream_, Made(written_), output_);
  return Store(output);
}

ConvertResult Converter::ReadInput(const std::string& input, int sourceType) {
  output_.clear();
  wroteWhole_ = false;
  if (sourceType == kSourceEditorPart) {
    if (!part_)
      return ConvertResult::Failed(ConvertFailure::NoEditorPart, IoResult::Failure("no editor part to convert"));
    FixedBuffer serialised(kBufferCapacity);
    const std::size_t n = SerialiseEditorPart(*part_, serialised);
    // The input is the counted 2n + 1 bytes. The closing 0xFF and the zeros
    // after it are left out: the reader's look-ahead for a tie past the last
    // pair finds none either way.
    input_.assign(serialised.view().begin(), serialised.view().begin() + long(n));
    // input_ now holds the part's bytes, so a caller that next wants a file read must set
    // ReloadInput again.
    ReloadInput = false;
    // The title found when the document was opened survives the reset.
    const FixedText title = state.Title;
    ReadEditorPart(state, input_, *stream_);
    state.Title = title;
  } else {
    // With ReloadInput off, `input` is ignored and the bytes already held are read again, so
    // changed settings can take effect without a new load. A failed load returns with the flag
    // still on, and the next call tries again.
    if (ReloadInput) {
      if (ConvertResult r = LoadInput(input); !r) return r;
    }
    ReloadInput = false;
    RunReader(sourceType, false);
  }
  ApplyTrackStep();
  return {};
}

ConvertResult Converter::WriteOutput(const std::optional<std::string>& output, int targetKind) {
  return WriteTarget(targetKind, output);
}

ConvertResult Converter::ConvertMelody(const std::string& input, const std::optional<std::string>& output,
                                       int sourceType, int targetKind) {
  if (ConvertResult r = ReadInput(input, sourceType); !r) return r;
  return WriteTarget(targetKind, output);
}

ConvertResult Converter::ConvertForPlayer(const std::string& input, const std::optional<std::string>& output,
                                          int sourceType, int targetKind) {
  output_.clear();
  wroteWhole_ = false;
  // Here the flag guards the reader as well as the load: when it is off, state and stream_ stand
  // as the last read left them, and only the writing is repeated.
  if (ReloadInput) {
    if (ConvertResult r = LoadInput(input); !r) return r;
    ReloadInput = false;
    RunReader(sourceType, true);
  }
  if (TakesWholeReading(sourceType, targetKind)) return WriteWholeMidi(output, sourceType);
  WriteStream(targetKind, state, settings, *stream_, Made(written_), output_);
  return Store(output);
}

const FormatInfo* Converter::FormatOf(int sourceType) const {
  return program_ == Program::Player ? FormatByPlayerSource(sourceType) : FormatByEditorSource(sourceType);
}

bool Converter::HasWholeReading(int sourceType) const {
  const FormatInfo* f = FormatOf(sourceType);
  // MIDI counts even without a whole reader in its row, because WriteWholeMidi takes its bytes
  // directly.
  return sourceType == kSourceMidi || (f && f->whole);
}

ConvertResult Converter::WriteWholeMidi(const std::optional<std::string>& output, int sourceType) {
  // Starting afresh means that if the written file does not parse below, no figures from an
  // earlier melody remain.
  whole_ = WholeMidi{};
  wroteWhole_ = true;
  const MidiPlaySettings play = PlaySettingsOf(state);
  if (sourceType == kSourceMidi) {
    ApplyPlaySettings(input_, play, output_);  // a MIDI file plays as it is
  } else {
    const FormatInfo* f = FormatOf(sourceType);
    std::vector<uint8_t> plain;
    // Relies on HasWholeReading being true for this SourceType, which ensures that both the row
    // and its whole reader exist. ConvertForPlayer checks this through TakesWholeReading; a direct
    // caller must do so itself.
    f->whole(ReaderInput(f, input_, plain), whole_);
    ApplyPlaySettings(whole_.midi, play, output_);
    // Only an intermediate: output_ now holds the bytes with the play settings applied.
    whole_.midi.clear();
  }
  // What is played: the notes and length of the file written.
  SmfFile smf;
  // An empty result from ReadSmf is taken as success.
  if (ReadSmf(output_, smf).empty()) {
    whole_.notes = smf.notes;
    whole_.seconds = smf.LengthSeconds();
  }
  // No whole reader ran for a MIDI file, so the melody's own figures are taken from the file
  // written.
  if (sourceType == kSourceMidi) {
    whole_.notesInMelody = whole_.notes;
    whole_.secondsInMelody = whole_.seconds;
  }
  return Store(output);
}

}  // namespace tonbo
