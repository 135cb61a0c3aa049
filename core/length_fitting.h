#pragma once
// The length fitting shared by the grid writers (MML, the editor part and
// the handset formats): source ticks become lengths on the writer's grid,
// with the rounding error carried forward, short rests joined to the note
// before them, and short lengths rounded with a residue.
//
// Each writer states only its values: the units per whole note of its
// lengths, the grid G of the fitting cases, the triplet base B whose powers
// of two count as whole lengths, and its short-length rules.

#include <cstdint>

#include "core/conversion_state.h"
#include "core/stream_items.h"

namespace tonbo {

// x mod m (truncating, as %) for the writers' grids. The usual divisors are
// spelled as constants, which the compiler turns into multiplications; the
// fitting does several of these per item.
inline long GridMod(long x, long m) {
  switch (m) {
    case 60: return x % 60;
    case 40: return x % 40;
    case 80: return x % 80;
    case 15: return x % 15;
    default: return x % m;
  }
}

struct FittingGrid {
  int unitsPerWhole = 960;  // fitted lengths are in these units (960 or 192)
  int grid = 60;            // G: lengths on this grid need no fitting
  int tripletBase = 80;     // B: B x 2^k are triplet-even lengths
  // Case A2 also joins the rest when next - r = 10 and (n + r) mod 60 = 30.
  bool a2TripletClause = false;
};

// Which lengths count as short, and on which grid they are rounded.
struct ShortRule {
  int grid = 60;         // S
  int tripletBase = 0;   // multiples of this are not short (0: no such test)
  int except = 0;        // this exact length is not short (0: none)
  bool enabled = true;   // false: no length is short

  bool IsShort(long x) const {
    return enabled && x < 2 * grid && GridMod(x, grid) != 0 && (tripletBase == 0 || GridMod(x, tripletBase) != 0) &&
           (except == 0 || x != except);
  }
};

// The per-part state of the fitting: carry of the time base, borrow taken
// from the next item, residue of the short rounding.
struct FittingCarry {
  long carry = 0;
  long borrow = 0;
  long residue = 0;
};

class LengthFitter {
 public:
  LengthFitter(const ConversionState& state, FittingGrid grid);

  void ResetPart() { c_ = {}; }
  const FittingCarry& carry() const { return c_; }
  void Restore(const FittingCarry& c) { c_ = c; }
  const FittingGrid& grid() const { return g_; }
  void SetTripletBase(int b) { g_.tripletBase = b; }

  // The time base: d source ticks in fitted units, the rounding error kept
  // in the carry, minus the borrow (which is spent).
  long TimeBase(uint32_t d);
  // The look-ahead value: the length of a following rest, else one grid step.
  long LookAhead(const StreamItem& next) const;
  // Cases A1/A2/A3 and B; sets the borrow for the next item.
  long Fit(long n, long next, bool restFollows, bool partEnds);
  // Time base, look-ahead and (when `fitting`) the cases, for an item
  // followed by `next`. Without fitting the borrow is 0.
  long FitItem(const StreamItem& item, const StreamItem& next, bool fitting = true);

  // Short rounding of an item's length: a note rounds up from a third of
  // the grid, a rest from two thirds; the difference goes to the residue.
  long RoundShort(long n, bool note, const ShortRule& rule);
  // Rounding of what is left after a written token: to the nearest grid step.
  long RoundRemainder(long n, const ShortRule& rule);

  bool TripletEven(long x) const;
  bool Even(long x) const { return GridMod(x, g_.grid) == 0 || TripletEven(x); }

 private:
  FittingGrid g_;
  long d_;  // ticks per whole note of the source (at least 1)
  long h_;  // half of d_
  FittingCarry c_;
};

}  // namespace tonbo
