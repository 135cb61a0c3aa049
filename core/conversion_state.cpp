/*
 * Fills the fixed text fields and puts the per-conversion facts back to their defaults, leaving
 * parameters and detail settings alone.
 */
#include "core/conversion_state.h"

#include <cstring>

namespace tonbo {

std::string_view FixedText::view() const { return {bytes.data(), strnlen(bytes.data(), bytes.size() - 1)}; }

void FixedText::Assign(std::string_view text) {
  // Clearing first zeroes the tail, which ends the text; so `text` must not be a view of this same
  // field.
  Clear();
  std::size_t n = 0;
  while (n < text.size() && n < bytes.size() - 1 && text[n] != 0) {
    bytes[n] = text[n];
    ++n;
  }
}

void FixedText::Assign(std::span<const uint8_t> text) {
  Assign(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

void ResetConversionState(ConversionState& s) {
  s.Tempo = 120;
  s.TrackCount = 1;
  s.Title.Clear();
  s.Author.Clear();
  s.TransferProhibited = 0;
  s.UnplayedVoiceData = 0;
  s.WholeNoteTicks = 960;
  s.QuarterTicks = 240;
  s.LeadingRest = 0;
  s.MinPitch.fill(0);
  s.MaxPitch.fill(0);
  s.NoteCount.fill(0);
  s.TrackOffset.fill(0);
}

}  // namespace tonbo
