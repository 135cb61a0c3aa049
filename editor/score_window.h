#pragma once
// MLDTEXTWIN, the score text window: the notes of the part as a grid of
// 32 x 48 cells that flows like text, with a caret, a selection made by
// dragging, the edit keys forwarded by the main window, and a vertical
// scroll bar. The editing rules are ScoreEditor's; this window draws its
// picture (ScoreRenderer) and turns events into its commands.
//
// The window never takes the keyboard focus: the main window keeps it and
// forwards every key here first.

#include <QWidget>

#include "editor/score_editor.h"
#include "editor/score_renderer.h"

namespace tonbo {
class ScrollCodeBar;
}  // namespace tonbo

namespace tonbo::pikola {

class MLDTEXTWIN : public QWidget {
  Q_OBJECT

 public:
  explicit MLDTEXTWIN(QWidget* parent = nullptr);

  ScoreEditor& editor() { return editor_; }
  const ScoreEditor& editor() const { return editor_; }
  ScrollCodeBar* scrollBar() const { return bar_; }
  // The picture as it was last refreshed (for tests and benchmarks).
  const QImage& picture() const { return renderer_.image(); }
  // The cells' area: the window less its scroll bar.
  QSize cellArea() const;

  // Messages from the main window.
  void ScoreRefresh(bool full);
  void ScoreInsertNote(int pitch, int lengthCode);
  void ScoreTranspose(int semitones);
  void ScoreApplyLength(int lengthCode);
  void ScoreFollow();
  // A key forwarded by the main window, by scan code.
  void KeyDown(int scanCode);
  void KeyUp(int scanCode);
  // The Edit menu: 121 cut, 122 copy, 123 paste, 124 select all, 125 undo,
  // 126 redo.
  void EditCommand(int id);

 signals:
  // After every refresh: the moving end of the selection and the count.
  void NoteCounter(int movingEnd, int count);
  // After a command that met the part's limits (the part full, notes
  // stopped at the lowest or highest pitch).
  void LimitsReached(const tonbo::pikola::EditLimits& limits);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Apply(Redraw redraw);
  void Scrolled(int code, int position);
  void UpdateScrollBar();

  ScoreEditor editor_;
  ScoreRenderer renderer_;
  ScrollCodeBar* bar_;
  int wheelRemainder_ = 0;
};

}  // namespace tonbo::pikola
