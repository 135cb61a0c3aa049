/*
 * Paints the score's notes into an image kept between refreshes, working straight on its 32-bit
 * pixels. Refresh compares a snapshot of the editor with the state last drawn (last_), then either
 * paints the whole picture or undoes the old marks, shifts rows, repaints changed cells and puts
 * the new marks on. The drawing helpers take their scale and geometry from last_ and write through
 * bits_, so both must be current before they run. Marks are XOR inversions, which is why they come
 * off before pixels move and go on last.
 */
#include "editor/score_renderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/text_encoding.h"
#include "editor/note_names.h"
#include "editor/score_editor.h"
#include "widgets/bitmaps.h"
#include "widgets/fonts.h"

namespace tonbo::pikola {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QString NameText(int pitch) { return QString::fromStdString(Cp932ToUtf8(NoteNameCp932(pitch))); }

// Gives name slots 0 to 13: pitches 0 and 1 have their own, the others share one per twelve.
// Pitches 2 and 14 both give 2 + 2 = 4, so a cell picture is keyed by the octave digit as well.
int NameIndex(int pitch) { return pitch < 2 ? pitch : 2 + pitch % 12; }

}  // namespace

ScoreRenderer::ScoreRenderer() : font_(GothicFont(16)) {}

ScoreRenderer::Drawn ScoreRenderer::Snapshot(const ScoreEditor& editor, QSize size, int scale) {
  Drawn d;
  d.valid = true;
  d.size = size;
  d.scale = scale;
  d.count = editor.count();
  d.cursor = editor.CursorIndex;
  d.selection = editor.SelectionLength;
  d.top = editor.topRow();
  d.cellsPerRow = editor.cellsPerRow();
  d.rows = editor.visibleRows();
  return d;
}

// Rounds up so that a partly shown bottom row counts: a height of 100 gives (100 + 47) / 48 = 3
// rows.
int ScoreRenderer::RowsOnScreen() const { return (last_.size.height() + kCellHeight - 1) / kCellHeight; }

QRect ScoreRenderer::CellRect(const Drawn& d, int index) const {
  const int row = index / d.cellsPerRow - d.top;
  return QRect(kCellWidth * (index % d.cellsPerRow), kCellHeight * row, kCellWidth, kCellHeight);
}

// The slot combines length code, name and digit: code 3, name 4 and digit 0 give (3 * 14 + 4) * 6
// + 0 + 1 = 277. The + 1 makes room for digit -1, for which no digit is drawn. The returned
// reference points into the cache, whose pictures last until Refresh clears them for another
// scale.
const QImage& ScoreRenderer::CellImage(int lengthCode, int pitch) {
  if (lengthCode < 0 || lengthCode > 13) lengthCode = 0;
  const int digit = OctaveDigit(pitch);
  QImage& cell = cells_[std::size_t((lengthCode * 14 + NameIndex(pitch)) * 6 + digit + 1)];
  if (!cell.isNull()) return cell;
  const int s = last_.scale;
  cell = QImage(kCellWidth * s, kCellHeight * s, QImage::Format_RGB32);
  cell.setDevicePixelRatio(s);
  cell.fill(kWhite);
  QPainter p(&cell);
  if (const QImage symbol = NoteSymbolBitmap(lengthCode); !symbol.isNull())
    p.drawImage(QRect(0, 0, symbol.width(), symbol.height()), symbol);
  p.setFont(font_);
  p.setPen(Qt::black);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  if (digit >= 0) p.drawText(QRect(16, 0, 16, 16), flags, QString::number(digit));
  p.drawText(QRect(0, 20, kCellWidth, 16), flags, NameText(pitch));
  return cell;
}

// Flips the colour bits and leaves the top byte alone, so a second call on the same area restores
// it. Clipping to the image keeps the raw writes inside its buffer.
void ScoreRenderer::Invert(QRect logical) {
  const int s = last_.scale;
  const QRect r = QRect(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s) & image_.rect();
  const std::size_t bytesPerLine = std::size_t(image_.bytesPerLine());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits_ + bytesPerLine * std::size_t(y));
    for (int x = r.left(); x <= r.right(); ++x) line[x] ^= 0x00FFFFFF;
  }
}

void ScoreRenderer::InvertMarks(const Drawn& d, QRegion* changed) {
  const QRect screen(QPoint(0, 0), d.size);
  auto invert = [&](QRect r) {
    r &= screen;
    if (r.isEmpty()) return;
    Invert(r);
    if (changed) *changed += r;
  };
  if (d.selection == 0) {
    // Leaves 32 + (2 - 32) = 2 pixels of the cell's width, at its left edge.
    invert(CellRect(d, d.cursor).adjusted(0, 0, 2 - kCellWidth, 0));
    return;
  }
  // Cursor 10 with length -3 marks cells 7 to 9. Clamping to the rows on screen keeps a long
  // selection from costing more than the view.
  const int first = std::max(d.selection < 0 ? d.cursor + d.selection : d.cursor, d.top * d.cellsPerRow);
  const int last = std::min(d.selection < 0 ? d.cursor : d.cursor + d.selection,
                            (d.top + RowsOnScreen()) * d.cellsPerRow);
  for (int i = first; i < last; ++i) invert(CellRect(d, i));
}

void ScoreRenderer::DrawCell(const ScoreEditor& editor, int index) {
  const QRect cell = CellRect(last_, index);
  const int s = last_.scale;
  const QRect target = QRect(cell.x() * s, cell.y() * s, cell.width() * s, cell.height() * s) & image_.rect();
  if (target.isEmpty()) return;
  // Rows are copied through raw pointers: the image's checks per scan line
  // would cost more than the copy of a cell's 32 pixels.
  const std::size_t line = std::size_t(image_.bytesPerLine());
  uchar* to = bits_ + line * std::size_t(target.y()) + 4 * std::size_t(target.x());
  const std::size_t bytes = 4 * std::size_t(target.width());
  // Cells past the last note are painted white, which erases deleted notes and fills blank cells
  // after a scroll.
  if (index >= editor.count()) {
    for (int y = 0; y < target.height(); ++y, to += line)
      std::fill_n(reinterpret_cast<QRgb*>(to), target.width(), kWhite);
    return;
  }
  const QImage& source = CellImage(editor.lengthCode(index), editor.pitch(index));
  const std::size_t sourceLine = std::size_t(source.bytesPerLine());
  const uchar* from = source.constBits() + sourceLine * std::size_t(target.y() - cell.y() * s) +
                      4 * std::size_t(target.x() - cell.x() * s);
  for (int y = 0; y < target.height(); ++y, to += line, from += sourceLine) std::memcpy(to, from, bytes);
}

void ScoreRenderer::DrawCells(const ScoreEditor& editor, int first, int last) {
  const int k = last_.cellsPerRow;
  first = std::max(first, last_.top * k);
  last = std::min(last, (last_.top + RowsOnScreen()) * k);
  for (int i = first; i < last; ++i) DrawCell(editor, i);
}

void ScoreRenderer::DrawAll(const ScoreEditor& editor) {
  image_.fill(kWhite);
  const int k = last_.cellsPerRow;
  DrawCells(editor, last_.top * k, std::min(editor.count(), (last_.top + RowsOnScreen()) * k));
}

void ScoreRenderer::ScrollRows(const ScoreEditor& editor, int rows) {
  const int k = last_.cellsPerRow;
  const int shown = RowsOnScreen();
  if (std::abs(rows) >= shown) {
    DrawAll(editor);
    return;
  }
  const int shift = rows * kCellHeight * last_.scale;  // device rows
  const std::size_t line = std::size_t(image_.bytesPerLine());
  uchar* bits = bits_;
  const int height = image_.height();
  if (shift > 0) {
    std::memmove(bits + line * std::size_t(shift), bits, line * std::size_t(height - shift));
    DrawCells(editor, last_.top * k, (last_.top + rows) * k);
  } else {
    std::memmove(bits, bits + line * std::size_t(-shift), line * std::size_t(height + shift));
    // The rows that came into view at the bottom, the partly shown one included.
    const int firstNew = std::max(0, (height + shift) / (kCellHeight * last_.scale));
    // With a height of 100, scale 1 and rows -1, firstNew is (100 - 48) / 48 = 1: row 1 is drawn
    // again because the old bottom row brought only 4 pixel lines with it.
    DrawCells(editor, (last_.top + firstNew) * k, (last_.top + shown) * k);
  }
}

QRegion ScoreRenderer::Refresh(ScoreEditor& editor, QSize size, qreal dpr, bool full) {
  // A ratio of 1.25 gives 2; the 0.01 keeps one such as 1.005 at 1.
  const int scale = std::max(1, int(std::ceil(dpr - 0.01)));
  // Fewer notes can leave the top row out of range; setting it to itself clamps it before the
  // snapshot is taken.
  editor.SetTopRow(editor.topRow());
  const int firstChanged = editor.TakeFirstChanged();
  const Drawn now = Snapshot(editor, size, scale);
  const bool geometryChanged = !last_.valid || now.size != last_.size || now.scale != last_.scale ||
                               now.cellsPerRow != last_.cellsPerRow || now.rows != last_.rows;
  if (size.isEmpty()) {
    last_ = now;
    // Forces a full redraw once there is an area again, since the first changed note has already
    // been taken from the editor.
    last_.valid = false;
    image_ = QImage();
    return {};
  }
  if (scale != cellsScale_) {
    for (QImage& cell : cells_) cell = QImage();
    cellsScale_ = scale;
  }
  if (full || geometryChanged) {
    if (image_.size() != size * scale) {
      image_ = QImage(size * scale, QImage::Format_RGB32);
      image_.setDevicePixelRatio(scale);
    }
    // DrawAll and the helpers below it read the geometry from last_, so it is replaced first.
    last_ = now;
    bits_ = image_.bits();
    DrawAll(editor);
    InvertMarks(now, nullptr);
    return QRegion(QRect(QPoint(0, 0), size));
  }

  bits_ = image_.bits();
  QRegion changed;
  // The old marks are taken back while last_ still holds the geometry they were drawn with and
  // before rows move.
  InvertMarks(last_, &changed);
  const Drawn before = last_;
  last_ = now;
  if (now.top != before.top) {
    // Going from top row 2 to 5 gives -3: the picture moves up three rows.
    ScrollRows(editor, before.top - now.top);
    changed = QRegion(QRect(QPoint(0, 0), size));
  }
  if (firstChanged != INT_MAX) {
    // The larger count covers cells a deletion emptied: from 10 notes to 7, cells 7 to 9 are
    // painted white.
    const int end = std::max(now.count, before.count);
    DrawCells(editor, firstChanged, end);
    const int k = now.cellsPerRow;
    const int fromRow = std::max(firstChanged / k, now.top) - now.top;
    // Rounds up to the row after the last cell: with 8 cells per row, top row 0, first change 10
    // and end 20, rows 1 and 2 are reported.
    const int toRow = (end + k - 1) / k - now.top;
    if (toRow > fromRow) changed += QRect(0, kCellHeight * fromRow, size.width(), kCellHeight * (toRow - fromRow));
  }
  InvertMarks(now, &changed);
  return changed & QRect(QPoint(0, 0), size);
}

}  // namespace tonbo::pikola
