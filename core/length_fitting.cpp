#include "core/length_fitting.h"

namespace tonbo {

LengthFitter::LengthFitter(const ConversionState& state, FittingGrid grid) : g_(grid) {
  d_ = long(state.WholeNoteTicks) * state.TimeScale / 16;
  if (d_ < 1) d_ = 1;  // a degenerate time base must not divide by zero
  h_ = d_ / 2;
  if (g_.grid < 1) g_.grid = 1;
}

long LengthFitter::TimeBase(uint32_t d) {
  if (d_ == g_.unitsPerWhole) {  // the source counts in fitted units: nothing to carry
    const long n = long(d) - c_.borrow;
    c_.borrow = 0;
    return n;
  }
  const long t = long(d) * g_.unitsPerWhole;
  long n;
  if (t % d_ == 0) {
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
  if (next.kind == ItemKind::Rest) {
    const long e = long(next.duration) * g_.unitsPerWhole;
    return e / d_ + (e % d_ + c_.carry + h_) / d_;
  }
  return long(g_.grid) * g_.unitsPerWhole / d_ + (c_.carry + h_) / d_;
}

bool LengthFitter::TripletEven(long x) const {
  const long b = g_.tripletBase;
  if (b <= 0 || x % b != 0) return false;
  const long k = x / b;
  return k == 0 || (k > 0 && (k & (k - 1)) == 0);
}

long LengthFitter::Fit(long n, long next, bool restFollows, bool partEnds) {
  const long G = g_.grid;
  if (!restFollows && !partEnds) {  // case B with nothing to borrow
    c_.borrow = 0;
    return n;
  }
  if (n % G != 0 && !TripletEven(n)) {
    const long r = G - n % G;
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
  if (!Even(next)) next %= G;  // case B
  if (restFollows && next < G && Even(n + next)) {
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
  if (!restFollows && !partEnds) {  // a note or a control follows: nothing is borrowed
    c_.borrow = 0;
    return n;
  }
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
