// The length fitting against a copy of its earlier code: the same lengths,
// carries and answers for any sequence of calls, on grids given when the
// writer runs (the MML, editor-part, J-SKY, i-melody and chara-melody
// writers) and on fixed grids (those of the ALS and MOZIO writers, and a few
// more of the values the writers use).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/length_fitting.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/oracle/length_fitting.inc"

using namespace tonbo;
using namespace tonbo::fuzz_support;

namespace {

// std::abort ends the run at once, which the fuzzer reports as a crash and keeps the input for.
// Unlike assert, it also works in builds with NDEBUG.
void Check(bool same) {
  if (!same) std::abort();
}

// Lengths as the writers meet them, rarely far beyond.
long Length(FuzzedDataProvider& f) {
  return Rarely(f) ? f.ConsumeIntegralInRange<long>(-1000000, 1000000) : f.ConsumeIntegralInRange<long>(-100, 4000);
}

// The duration covers all 16 bits, 0 and 65535 included, whatever the kind. Only these two fields
// are set from the data.
StreamItem Item(FuzzedDataProvider& f) {
  StreamItem it;
  it.kind = ItemKind(f.ConsumeIntegralInRange(0, 4));
  it.duration = f.ConsumeIntegral<uint16_t>();
  return it;
}

ShortRule Rule(FuzzedDataProvider& f) {
  static constexpr std::array<int, 5> kGrids{60, 15, 12, 3, 1};
  static constexpr std::array<int, 6> kBases{0, 40, 80, 2560, 8, -40};
  static constexpr std::array<int, 3> kExcepts{0, 100, 20};
  ShortRule r;
  // Half the draws take a listed grid, half any from 1 to 500, so a rule's grid is at least 1. The
  // triplet base below has no such floor: it can be 0 or negative.
  r.grid = f.ConsumeBool() ? kGrids[f.ConsumeIntegralInRange<std::size_t>(0, kGrids.size() - 1)]
                           : f.ConsumeIntegralInRange(1, 500);
  r.tripletBase = f.ConsumeBool() ? kBases[f.ConsumeIntegralInRange<std::size_t>(0, kBases.size() - 1)]
                                  : f.ConsumeIntegralInRange(-100, 3000);
  r.except = kExcepts[f.ConsumeIntegralInRange<std::size_t>(0, kExcepts.size() - 1)];
  r.enabled = f.ConsumeIntegralInRange(0, 7) != 0;
  return r;
}

// The earlier code has its own types in its own namespace, so a rule is copied field by field. A
// field added to ShortRule must be added here too, or the two fitters work from different rules.
oracle::ShortRule Old(const ShortRule& r) {
  return {.grid = r.grid, .tripletBase = r.tripletBase, .except = r.except, .enabled = r.enabled};
}

// Calls drawn from the data on both fitters; every answer and the carry
// after every call must agree.
template <class Fitter>
void Compare(FuzzedDataProvider& f, Fitter& now, oracle::LengthFitter& old) {
  // Once the data runs out the provider returns the lowest value of each range, so going on would
  // only repeat case 0. The 4096 limit bounds a run on a large input.
  for (int calls = 0; calls < 4096 && f.remaining_bytes() > 0; ++calls) {
    switch (f.ConsumeIntegralInRange(0, 10)) {
      case 0: {
        const uint32_t d = f.ConsumeBool() ? f.ConsumeIntegral<uint16_t>() : f.ConsumeIntegral<uint32_t>();
        Check(now.TimeBase(d) == old.TimeBase(d));
        break;
      }
      case 1: {
        const StreamItem next = Item(f);
        Check(now.LookAhead(next) == old.LookAhead(next));
        break;
      }
      case 2: {
        // Declarators are initialised from left to right, so n is always drawn before next.
        // Drawing inside the argument list would leave the order to the compiler, and a saved
        // input could then mean different calls in different builds.
        const long n = Length(f), next = Length(f);
        const bool restFollows = f.ConsumeBool(), partEnds = f.ConsumeBool();
        Check(now.Fit(n, next, restFollows, partEnds) == old.Fit(n, next, restFollows, partEnds));
        break;
      }
      case 3:
      case 4: {  // the writers' usual call, twice as often
        const StreamItem item = Item(f), next = Item(f);
        const bool fitting = f.ConsumeIntegralInRange(0, 7) != 0;
        Check(now.FitItem(item, next, fitting) == old.FitItem(item, next, fitting));
        break;
      }
      case 5: {
        const long n = Length(f);
        const bool note = f.ConsumeBool();
        const ShortRule rule = Rule(f);
        Check(now.RoundShort(n, note, rule) == old.RoundShort(n, note, Old(rule)));
        break;
      }
      case 6: {
        const long n = Length(f);
        const ShortRule rule = Rule(f);
        Check(now.RoundRemainder(n, rule) == old.RoundRemainder(n, Old(rule)));
        // IsShort belongs to the rule, not to the fitter, so it is compared on the rule and its
        // copy.
        Check(rule.IsShort(n) == Old(rule).IsShort(n));
        break;
      }
      case 7: {
        const long x = Length(f);
        Check(now.TripletEven(x) == old.TripletEven(x) && now.Even(x) == old.Even(x));
        break;
      }
      case 8:
        now.ResetPart();
        old.ResetPart();
        break;
      case 9: {
        // Sets the carries directly, so later calls start from values that need not be reached by
        // fitting. A braced list is evaluated in order, which keeps the three draws fixed.
        const FittingCarry c{Length(f), Length(f), Length(f)};
        now.Restore(c);
        old.Restore({c.carry, c.borrow, c.residue});
        break;
      }
      case 10:
        // A Fitter without SetTripletBase compiles this case to nothing. The old fitter is then
        // left alone too, since changing its base by itself would make the two disagree.
        if constexpr (requires { now.SetTripletBase(40); }) {
          const int b = f.ConsumeBool() ? 40 : f.ConsumeIntegralInRange(-100, 3000);
          now.SetTripletBase(b);
          old.SetTripletBase(b);
        }
        break;
    }
    // This runs after every call, so it also covers ResetPart, Restore and SetTripletBase, whose
    // cases compare no answer.
    const FittingCarry& a = now.carry();
    const oracle::FittingCarry& b = old.carry();
    Check(a.carry == b.carry && a.borrow == b.borrow && a.residue == b.residue);
  }
}

oracle::FittingGrid Old(const FittingGrid& g) {
  return {.unitsPerWhole = g.unitsPerWhole, .grid = g.grid, .tripletBase = g.tripletBase,
          .a2TripletClause = g.a2TripletClause};
}

// The grid is a template argument, so the new fitter has it at compile time while the old one gets
// the same values at run time. FittingGrid must stay a structural type, with public members only,
// to be usable here.
template <FittingGrid G>
void CompareFixed(FuzzedDataProvider& f, const ConversionState& st) {
  BasicLengthFitter<FixedGrid<G>> now(st);
  oracle::LengthFitter old(st, Old(G));
  Compare(f, now, old);
}

// Fixed grids: the ALS and MOZIO writers' and other values the writers use.
constexpr FittingGrid kSixteenths{.unitsPerWhole = 960, .grid = 60, .tripletBase = 40};
constexpr FittingGrid kEighthTriplets{.unitsPerWhole = 960, .grid = 60, .tripletBase = 80};
constexpr FittingGrid kNoTriplets{.unitsPerWhole = 960, .grid = 60, .tripletBase = 2560};
constexpr FittingGrid kAls60{.unitsPerWhole = 960, .grid = 60, .tripletBase = 40, .a2TripletClause = true};
constexpr FittingGrid kAls60Approx{.unitsPerWhole = 960, .grid = 60, .tripletBase = 2560, .a2TripletClause = true};
// With a grid of 15, 960 units hold 64 steps, against 16 steps with a grid of 60.
constexpr FittingGrid kAls15{.unitsPerWhole = 960, .grid = 15, .tripletBase = 40, .a2TripletClause = true};
constexpr FittingGrid kAls15Approx{.unitsPerWhole = 960, .grid = 15, .tripletBase = 2560, .a2TripletClause = true};
// The values of kSixteenths divided by five: 960 / 5 = 192, 60 / 5 = 12 and 40 / 5 = 8.
constexpr FittingGrid kMld{.unitsPerWhole = 192, .grid = 12, .tripletBase = 8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider f(data, size);
  ConversionState st;
  DrawFittingState(f, st);
  // Each fixed grid is a separate instantiation and needs a case of its own. When adding one,
  // raise the upper bound as well, so that a number is still left for the default case.
  switch (f.ConsumeIntegralInRange(0, 8)) {
    case 0: CompareFixed<kSixteenths>(f, st); break;
    case 1: CompareFixed<kEighthTriplets>(f, st); break;
    case 2: CompareFixed<kNoTriplets>(f, st); break;
    case 3: CompareFixed<kAls60>(f, st); break;
    case 4: CompareFixed<kAls60Approx>(f, st); break;
    case 5: CompareFixed<kAls15>(f, st); break;
    case 6: CompareFixed<kAls15Approx>(f, st); break;
    case 7: CompareFixed<kMld>(f, st); break;
    default: {  // values given when the writer runs: anything, the grid too
      FittingGrid g;
      g.unitsPerWhole = f.ConsumeBool() ? 960 : f.ConsumeIntegralInRange(1, 4000);
      // Unlike a rule's grid, this one can be 0 or negative, and both fitters must answer alike
      // there too.
      g.grid = f.ConsumeIntegralInRange(-2, 500);
      g.tripletBase = f.ConsumeIntegralInRange(-100, 3000);
      g.a2TripletClause = f.ConsumeBool();
      LengthFitter now(st, g);
      oracle::LengthFitter old(st, Old(g));
      Compare(f, now, old);
      break;
    }
  }
  return 0;
}
