#pragma once
// The length fitting shared by the grid writers (MML, the editor part and
// the handset formats): source ticks become lengths on the writer's grid,
// with the rounding error carried forward, short rests joined to the note
// before them, and short lengths rounded with a residue.
//
// Each writer states only its values: the units per whole note of its
// lengths, the grid G of the fitting cases, the triplet base B whose powers
// of two count as whole lengths, and its short-length rules.
//
// The fitting runs once or twice per item, and on the usual lengths its
// cost is its divisions by the grid and the triplet base. A writer whose
// values are fixed names them as a type, FixedGrid<...>: the values are
// then constants of the writer's code and the divisions multiplications.
// A writer that learns them when it runs uses LengthFitter.

#include <cstdint>

#include "core/conversion_state.h"
#include "core/stream_items.h"

namespace tonbo {

struct FittingGrid {
  int unitsPerWhole = 960;  // fitted lengths are in these units (960 or 192)
  int grid = 60;            // G: lengths on this grid need no fitting
  int tripletBase = 80;     // B: B x 2^k are triplet-even lengths
  // Case A2 also joins the rest when next - r = 10 and (n + r) mod 60 = 30.
  bool a2TripletClause = false;
};

// The values of G as constants: the same members as FittingGrid.
template <FittingGrid G>
struct FixedGrid {
  static_assert(G.grid >= 1 && G.unitsPerWhole >= 1);
  static constexpr int unitsPerWhole = G.unitsPerWhole;
  static constexpr int grid = G.grid;
  static constexpr int tripletBase = G.tripletBase;
  static constexpr bool a2TripletClause = G.a2TripletClause;
};

// Which lengths count as short, and on which grid they are rounded. A rule
// that is a constant of the writer's code (constexpr) is folded into it.
struct ShortRule {
  int grid = 60;        // S
  int tripletBase = 0;  // multiples of this are not short (0: no such test)
  int except = 0;       // this exact length is not short (0: none)
  bool enabled = true;  // false: no length is short

  constexpr bool IsShort(long x) const {
    if (!enabled || x >= 2 * grid) return false;
    // Below two grid steps only 0 and the grid itself lie on the grid, so
    // the usual lengths need no division.
    const bool offGrid = x >= 0 ? x != 0 && x != grid : x % grid != 0;
    return offGrid && (tripletBase == 0 || x % tripletBase != 0) && (except == 0 || x != except);
  }
};

// The per-part state of the fitting: carry of the time base, borrow taken
// from the next item, residue of the short rounding.
struct FittingCarry {
  long carry = 0;
  long borrow = 0;
  long residue = 0;
};

// The time base's ratio, worked out once per writer run: source ticks per
// whole note against the fitted units per whole note.
struct TimeBaseRatio {
  TimeBaseRatio(const ConversionState& state, int unitsPerWhole, int grid);

  long d;  // ticks per whole note of the source (at least 1)
  long h;  // half of d
  // When d divides the units per whole, every source length converts
  // exactly (scale units per tick) and the carry never changes.
  bool exact;
  long scale;
  long gridAhead;  // one grid step in fitted units, before the carry
};

// Grid: FittingGrid (values given when the writer runs) or FixedGrid<...>.
template <class Grid>
class BasicLengthFitter {
 public:
  BasicLengthFitter(const ConversionState& state, Grid grid = {})
      : g_(Normalized(grid)), r_(state, g_.unitsPerWhole, g_.grid) {}

  void ResetPart() { c_ = {}; }
  const FittingCarry& carry() const { return c_; }
  void Restore(const FittingCarry& c) { c_ = c; }
  const Grid& grid() const { return g_; }
  // Only where the triplet base is a value, not a constant.
  void SetTripletBase(int b) requires requires(Grid g) { g.tripletBase = 1; }
  { g_.tripletBase = b; }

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
  bool Even(long x) const { return x % g_.grid == 0 || TripletEven(x); }

 private:
  static Grid Normalized(Grid g) {
    if constexpr (requires { g.grid = 1; }) {
      if (g.grid < 1) g.grid = 1;
    }
    return g;
  }
  // The quotient x / d, without dividing in the usual case 0 <= x < d.
  long Quotient(long x) const { return x >= 0 && x < r_.d ? 0 : x / r_.d; }

  Grid g_;
  TimeBaseRatio r_;
  FittingCarry c_;
};

using LengthFitter = BasicLengthFitter<FittingGrid>;

// Defined here so that each writer's loop inlines them: they run once or
// twice per item.

template <class Grid>
inline long BasicLengthFitter<Grid>::TimeBase(uint32_t d) {
  const long t = long(d) * g_.unitsPerWhole;
  long n;
  if (r_.exact) {
    n = long(d) * r_.scale - c_.borrow;
  } else if (t % r_.d == 0) {
    n = t / r_.d - c_.borrow;
  } else {
    c_.carry += t % r_.d;
    const long up = Quotient(c_.carry + r_.h);
    n = t / r_.d + up - c_.borrow;
    c_.carry -= up * r_.d;
  }
  c_.borrow = 0;
  return n;
}

template <class Grid>
inline long BasicLengthFitter<Grid>::LookAhead(const StreamItem& next) const {
  if (next.kind == ItemKind::Rest) {
    if (r_.exact) return long(next.duration) * r_.scale + Quotient(c_.carry + r_.h);
    const long e = long(next.duration) * g_.unitsPerWhole;
    return e / r_.d + Quotient(e % r_.d + c_.carry + r_.h);
  }
  return r_.gridAhead + Quotient(c_.carry + r_.h);
}

template <class Grid>
inline bool BasicLengthFitter<Grid>::TripletEven(long x) const {
  const long b = g_.tripletBase;
  if (b <= 0 || x % b != 0) return false;
  const long k = x / b;
  return k == 0 || (k > 0 && (k & (k - 1)) == 0);
}

template <class Grid>
inline long BasicLengthFitter<Grid>::Fit(long n, long next, bool restFollows, bool partEnds) {
  const long G = g_.grid;
  const long m = n % G;
  if (m != 0 && !TripletEven(n) && (restFollows || partEnds)) {
    const long r = G - m;
    if (restFollows && r > next) {  // A1: the whole rest joins the note
      c_.borrow = next;
      return n + next;
    }
    const bool a2Even = Even(n + next) || (g_.a2TripletClause && next - r == 10 && (n + r) % 60 == 30);
    if (next - r < G && a2Even) {  // A2
      c_.borrow = next;
      return n + next;
    }
    c_.borrow = r;  // A3: up to the grid, taken from what follows
    return n + r;
  }
  // Case B joins only a following rest.
  if (restFollows) {
    if (!Even(next)) next %= G;
    if (next < G && Even(n + next)) {
      c_.borrow = next;
      return n + next;
    }
  }
  c_.borrow = 0;
  return n;
}

template <class Grid>
inline long BasicLengthFitter<Grid>::FitItem(const StreamItem& item, const StreamItem& next, bool fitting) {
  const long n = TimeBase(item.duration);
  if (!fitting) return n;
  const bool restFollows = next.kind == ItemKind::Rest;
  const bool partEnds = next.kind == ItemKind::TrackEnd || next.kind == ItemKind::End;
  // Only a following rest or the part's end can change the length; the
  // borrow is already 0 after the time base.
  if (!restFollows && !partEnds) return n;
  return Fit(n, LookAhead(next), restFollows, partEnds);
}

template <class Grid>
inline long BasicLengthFitter<Grid>::RoundShort(long n, bool note, const ShortRule& rule) {
  if (!rule.IsShort(n)) return n;
  const long S = rule.grid;
  c_.residue += n;
  n = ((note ? S / 3 : 0) + S / 3 + c_.residue) / S * S;
  c_.residue -= n;
  return n;
}

template <class Grid>
inline long BasicLengthFitter<Grid>::RoundRemainder(long n, const ShortRule& rule) {
  if (!rule.IsShort(n)) return n;
  const long S = rule.grid;
  c_.residue += n;
  n = (S / 2 + c_.residue) / S * S;
  c_.residue -= n;
  return n;
}

}  // namespace tonbo
