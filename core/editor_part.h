#pragma once
// The editor's melody line: parallel arrays of length codes (1..13) and
// pitches (0 rest, 1 tie, 2..127 notes), 16 parts of 2048 entries, of which
// part 0 is used; and its bridge to the melody stream.

#include <array>
#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo {

inline constexpr int kPartCapacity = 2048;
inline constexpr int kPartCount = 16;

// Ticks of length codes 1..13 (index 0 unused).
inline constexpr std::array<int, 14> kLengthCodeTicks{0, 960, 720, 480, 360, 240, 180, 120, 60, 30, 15, 160, 80, 40};

struct EditorPart {
  std::array<std::array<uint16_t, kPartCapacity>, kPartCount> EditorPitches{};
  std::array<std::array<uint16_t, kPartCapacity>, kPartCount> EditorLengths{};
  std::array<int, kPartCount> PartNoteCount{};
  int EditorTempo = 120;
  int CurrentPart = 0;
};

// The serialised part the converter reads for SourceType 20: the tempo byte,
// (length code, pitch) pairs, then 0xFF just past the counted length.
// Returns the counted length 2n + 1.
std::size_t SerialiseEditorPart(const EditorPart& part, FixedBuffer& out);

// SourceType 20: the serialised part as one track, ties joined to the item
// before them. TrackCount stays 1 and TrackOffset at its reset value.
void ReadEditorPart(ConversionState& state, std::span<const uint8_t> in, MelodyStream& out);
// TargetKind 20: the first track fitted to the length codes, pitches moved
// by ExportSettings.KeyShift; the tempo byte, then (code, pitch) pairs.
void WriteEditorPart(const ConversionState& state, const ExportSettings& settings, const MelodyStream& in,
                     OutputBuffer& out);

// The state an export from the part starts from, for its settings dialog:
// one track whose range is the lowest and highest pitch of 2 or more in the
// part (0 and 0 when it holds none).
void PrepareExportState(ConversionState& state, const EditorPart& part);

}  // namespace tonbo
