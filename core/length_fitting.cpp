#include "core/length_fitting.h"

namespace tonbo {

LengthFitter::LengthFitter(const ConversionState& state, FittingGrid grid) : g_(grid) {
  d_ = long(state.WholeNoteTicks) * state.TimeScale / 16;
  if (d_ < 1) d_ = 1;  // a degenerate time base must not divide by zero
  h_ = d_ / 2;
  if (g_.grid < 1) g_.grid = 1;
}

long LengthFitter::TimeBase(uint32_t d) {
  const long t = long(d) * g_.unitsPerWhole;
  long n;
  if (d_ == g_.unitsPerWhole || t % d_ == 0) {
    n = t / d_ - c_.borrow;
  } else {
    c_.carry += t % d_;
    const long up = (c_.carry + h_) / d_;
    n = t / d_ + up - c_.borrow;
    c_.carry -= up * d_;
  }
  c_.borrow = 0;
  return n;
}

long LengthFitter::LookAhead(const StreamItem& next) const {
  // Source ticks on the fitted grid itself (the usual 960 per whole note)
  // need no division: the carry then stays 0.
  const bool same = d_ == g_.unitsPerWhole && c_.carry == 0;
  if (next.kind == ItemKind::Rest) {
    if (same) return long(next.duration);
    const long e = long(next.duration) * g_.unitsPerWhole;
    return e / d_ + (e % d_ + c_.carry + h_) / d_;
  }
  if (same) return g_.grid;
  return long(g_.grid) * g_.unitsPerWhole / d_ + (c_.carry + h_) / d_;
}

bool LengthFitter::TripletEven(long x) const {
  const long b = g_.tripletBase;
  if (b <= 0 || GridMod(x, b) != 0) return false;
  const long k = x / b;
  return k == 0 || (k > 0 && (k & (k - 1)) == 0);
}

long LengthFitter::Fit(long n, long next, bool restFollows, bool partEnds) {
  const long G = g_.grid;
  if ((restFollows || partEnds) && GridMod(n, G) != 0 && !TripletEven(n)) {
    const long r = G - GridMod(n, G);
    const bool a2Even = Even(n + next) || (g_.a2TripletClause && next - r == 10 && (n + r) % 60 == 30);
    if (restFollows && r > next) {  // A1: the whole rest joins the note
      c_.borrow = next;
      return n + next;
    }
    if (a2Even && next - r < G) {  // A2
      c_.borrow = next;
      return n + next;
    }
    c_.borrow = r;  // A3: up to the grid, taken from what follows
    return n + r;
  }
  // Case B joins only a following rest.
  if (!restFollows) {
    c_.borrow = 0;
    return n;
  }
  if (!Even(next)) next = GridMod(next, G);
  if (next < G && Even(n + next)) {
    c_.borrow = next;
    return n + next;
  }
  c_.borrow = 0;
  return n;
}

long LengthFitter::FitItem(const StreamItem& item, const StreamItem& next, bool fitting) {
  const long n = TimeBase(item.duration);
  if (!fitting) return n;
  const bool restFollows = next.kind == ItemKind::Rest;
  const bool partEnds = next.kind == ItemKind::TrackEnd || next.kind == ItemKind::End;
  return Fit(n, LookAhead(next), restFollows, partEnds);
}

long LengthFitter::RoundShort(long n, bool note, const ShortRule& rule) {
  if (!rule.IsShort(n)) return n;
  const long S = rule.grid;
  c_.residue += n;
  n = ((note ? S / 3 : 0) + S / 3 + c_.residue) / S * S;
  c_.residue -= n;
  return n;
}

long LengthFitter::RoundRemainder(long n, const ShortRule& rule) {
  if (!rule.IsShort(n)) return n;
  const long S = rule.grid;
  c_.residue += n;
  n = (S / 2 + c_.residue) / S * S;
  c_.residue -= n;
  return n;
}

}  // namespace tonbo
