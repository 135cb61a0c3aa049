/*
 * Holds the arithmetic that the export dialogs share, as free functions that keep no state between
 * calls. Field text becomes a number through FieldSigned, the arrow functions take the current
 * value and return the stepped one, and ComputeKeyRange gathers the pitch range whose shifted ends
 * KeyRangeField shows. The tempo functions stop at the first match, so their list must be in
 * ascending order.
 */
#include "core/export_dialog.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tonbo {

int FieldSigned(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  long long v = 0;
  // Capping after every digit keeps long input from overflowing: "-3000000000" gives -2147483647.
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = std::min<long long>(v * 10 + (t[i] - '0'), INT_MAX);
  return int(negative ? -v : v);
}

unsigned FieldUnsigned(std::string_view t) {
  const int v = FieldSigned(t);
  // A negative field wraps round: "-1" becomes 4294967295.
  return unsigned(v);
}

std::string CutShiftJis(std::string_view t, std::size_t maxBytes) {
  std::size_t n = 0;
  while (n < t.size()) {
    const auto c = uint8_t(t[n]);
    const std::size_t w = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
    if (n + w > maxBytes) break;
    n += w;
  }
  // A lone lead byte at the end counts as two, so n can pass the size by one.
  return std::string(t.substr(0, std::min(n, t.size())));
}

int KeyArrow(int key, Arrow arrow, bool ctrl) {
  const int step = ctrl ? 12 : 1;
  if (arrow == Arrow::Up && key < 36) return std::min(key + step, 36);
  if (arrow == Arrow::Down && key > -36) return std::max(key - step, -36);
  return key;
}

unsigned NoteLimitArrow(unsigned v, Arrow arrow, unsigned step, unsigned cap) {
  v = std::min(v, cap);
  // With step 50, 120 goes up to 150 and down to 100; step must not be 0.
  if (arrow == Arrow::Up && v < cap) return std::min((v / step + 1) * step, cap);
  if (arrow == Arrow::Down && v > 0) return ((v - 1) / step) * step;
  return v;
}

int OpeningTempo(const ConversionState& s, std::span<const int> tempi) {
  // Tempo 120 at Speed 20 wants 150.
  const long long wanted = (long long)s.Tempo * s.Speed / 16;
  for (int t : tempi)
    if (t >= wanted) return t;
  return tempi.empty() ? 0 : tempi.back();
}

int TempoArrow(int tempo, Arrow arrow, std::span<const int> tempi) {
  if (tempi.empty()) return tempo;
  if (arrow == Arrow::Up && tempo < tempi.back()) {
    for (int t : tempi)
      if (t > tempo) return t;
  }
  if (arrow == Arrow::Down && tempo > tempi.front()) {
    for (auto it = tempi.rbegin(); it != tempi.rend(); ++it)
      if (*it < tempo) return *it;
  }
  return tempo;
}

KeyRange ComputeKeyRange(const ConversionState& s, int parts, int key, OctaveBounds bounds) {
  KeyRange r;
  const int tracks = std::min({s.PseudoChord ? 1 : s.TrackCount, parts, kTrackTables});
  for (int t = 0; t < tracks; ++t) {
    const int L = s.MinPitch[t], H = s.MaxPitch[t];
    // A lo of 0 means no pitch found yet; a later track with minimum 0 cannot replace a real one.
    if (r.lo == 0 || (L > 0 && L < r.lo)) r.lo = L;
    if (r.hi == 0 || H > r.hi) r.hi = H;
  }
  r.key = OctaveFit(r.lo, r.hi, key, bounds);
  return r;
}

std::optional<std::string> KeyRangeField(int id, int key, int lo, int hi) {
  switch (id) {
    case 103: return std::to_string(key);
    case 201: return std::to_string(lo + key);
    case 202: return std::to_string(hi + key);
    default: return std::nullopt;
  }
}

}  // namespace tonbo
