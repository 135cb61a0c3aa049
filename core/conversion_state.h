#pragma once
// The conversion state shared by readers, writers, track steps and the
// export dialogs, and the export settings the dialogs fill.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tonbo {

inline constexpr int kTrackTables = 16;  // per-track facts kept for 16 tracks

// A zero-terminated 256-byte Shift-JIS text field (at most 255 bytes).
struct FixedText {
  std::array<char, 256> bytes{};

  std::string_view view() const;
  bool empty() const { return bytes[0] == 0; }
  void Clear() { bytes.fill(0); }
  // Keeps at most 255 bytes; a zero byte ends the text.
  void Assign(std::string_view text);
  void Assign(std::span<const uint8_t> text);
};

struct ConversionState {
  // Conversion parameters: never reset.
  int Velocity = 100;
  int Transpose = 0;
  int Speed = 16;
  int Program = 0;
  int SilentTrack = 0;
  int TimeScale = 16;

  // Per-conversion facts: reset by ResetConversionState before every read.
  int Tempo = 120;
  int TrackCount = 1;
  FixedText Title;
  FixedText Author;
  uint8_t TransferProhibited = 0;
  // The file holds sampled voice, voice parameters or device data that the
  // stream does not carry, so what is read is not all the file plays.
  uint8_t UnplayedVoiceData = 0;
  int WholeNoteTicks = 960;
  int QuarterTicks = 240;
  int LeadingRest = 0;
  std::array<int, kTrackTables> MinPitch{};
  std::array<int, kTrackTables> MaxPitch{};
  std::array<int, kTrackTables> NoteCount{};
  std::array<int, kTrackTables> TrackOffset{};

  // Detail settings: persist for the process.
  int ShortNoteCut = 0;
  int LowNoteCut = 0;
  int JoinShortRests = 0;
  int NoSubSixteenth = 0;
  int HighNotePriority = 0;
  int PseudoChord = 0;
};

void ResetConversionState(ConversionState& state);

struct ExportSettings {
  int KeyShift = 0;
  int Tempo = 0;
  int NoteLimit = 0;
  FixedText Title;
  int Instrument = 0;
  int CopyProhibit = 0;
  int AllowTripletSixteenths = 0;
  int MailBase64 = 0;
  int AlsTieToRest = 0;
  int AlsRestBetweenRepeats = 0;
  int AlsApproxTriplets = 0;
  int PmdFixedName = 0;
};

// Folds a kept pitch into the track's MinPitch/MaxPitch (0 counts as unset).
// Tracks from 16 on are not recorded.
inline void FoldPitch(ConversionState& state, int track, int pitch) {
  if (track < 0 || track >= kTrackTables) return;
  int& lo = state.MinPitch[std::size_t(track)];
  int& hi = state.MaxPitch[std::size_t(track)];
  if (lo == 0 || pitch < lo) lo = pitch;
  if (hi == 0 || pitch > hi) hi = pitch;
}

// The detail-setting cut: a note is kept when its pitch is above LowNoteCut
// and its duration above ShortNoteCut.
inline bool IsKeptNote(const ConversionState& state, long pitch, long duration) {
  return pitch > state.LowNoteCut && duration > state.ShortNoteCut;
}

inline int ClampPitch(int p, int lo = 2, int hi = 127) { return p < lo ? lo : p > hi ? hi : p; }

}  // namespace tonbo
