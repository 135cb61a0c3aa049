#pragma once
// The score's picture: a kept off-screen image of the client area into
// which the note cells are drawn, refreshed in full or incrementally.
//
// A refresh runs for every key, every mouse move of a drag and every note
// during playback, so it redraws as little as it can: it remembers what it
// drew last (count, caret, selection, top row, cells per row, rows) and
// - takes the old caret strip or selection back by inverting it again,
// - moves the rows that stay visible when the view scrolled and draws only
//   the rows that came into view,
// - redraws the cells from the first note that changed to the end,
// - inverts the new caret strip or selection.
// Every refresh leaves the picture a full redraw gives.
//
// Cells are 32 x 48: the note symbol at the cell's corner, the octave digit
// at (16, 0), the name at (0, 20), black on white in "ＭＳ ゴシック" 16. Each
// kind of cell is drawn once and then copied, so a redraw copies pixels.
//
// The image is kept at the screen's device pixel ratio (rounded up to a
// whole number) so the text stays sharp on a high-DPI screen.

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <array>

namespace tonbo::pikola {

class ScoreEditor;

class ScoreRenderer {
 public:
  ScoreRenderer();

  // Brings the picture up to date with `editor` for a client area of `size`
  // (logical pixels) at device pixel ratio `dpr`; returns the logical area
  // that changed.
  QRegion Refresh(ScoreEditor& editor, QSize size, qreal dpr, bool full);
  const QImage& image() const { return image_; }

 private:
  struct Drawn {
    bool valid = false;
    QSize size;
    int scale = 1;
    int count = 0, cursor = 0, selection = 0, top = 0, cellsPerRow = 1, rows = 0;
  };
  static Drawn Snapshot(const ScoreEditor& editor, QSize size, int scale);

  void DrawAll(const ScoreEditor& editor);
  // Draws cells [first, last) that lie in the rows on screen.
  void DrawCells(const ScoreEditor& editor, int first, int last);
  void DrawCell(const ScoreEditor& editor, int index);
  // Moves the picture by `rows` rows (positive: down) and redraws the rows
  // that come into view.
  void ScrollRows(const ScoreEditor& editor, int rows);
  // Inverts the caret strip, or the selected cells, of a drawn state.
  void InvertMarks(const Drawn& d, QRegion* changed);
  void Invert(QRect logical);
  const QImage& CellImage(int lengthCode, int pitch);
  QRect CellRect(const Drawn& d, int index) const;
  int RowsOnScreen() const;

  QImage image_;
  uchar* bits_ = nullptr;  // image_'s pixels, taken once per refresh
  Drawn last_;
  QFont font_;
  // Cell pictures by (length code 0..13, name 0..13, digit -1..4).
  std::array<QImage, 14 * 14 * 6> cells_;
  int cellsScale_ = 0;
};

}  // namespace tonbo::pikola
