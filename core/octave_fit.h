#pragma once
// Moving a melody by whole octaves towards a format's range: for n = 3..0,
// the key rises by 12 when lo + key < upLow - 12n and hi + key <= upHigh - 12n,
// otherwise falls by 12 when lo + key >= downLow + 12n and hi + key > downHigh + 12n.
// Used by the converter when opening into the editor and by the export
// dialogs' range computation, each with its own bounds.

namespace tonbo {

struct OctaveBounds {
  int upLow, upHigh, downLow, downHigh;
};

inline constexpr OctaveBounds kEditorOctaves{72, 95, 84, 107};

inline int OctaveFit(int lo, int hi, int key, OctaveBounds b) {
  for (int n = 3; n >= 0; --n) {
    if (lo + key < b.upLow - 12 * n && hi + key <= b.upHigh - 12 * n)
      key += 12;
    else if (lo + key >= b.downLow + 12 * n && hi + key > b.downHigh + 12 * n)
      key -= 12;
  }
  return key;
}

}  // namespace tonbo
