/*
 * Connects the keyboard logic to Qt. The widget passes mouse events and scan codes to
 * PianoKeyboard and asks for a repaint after handling them; the logic answers through the
 * PianoOutput calls, which the widget forwards to the sound callback and the keyPlayed signal.
 * Painting reads the markers, label octave and marks back from the logic, so the widget keeps no
 * copy of that state.
 */
#include "editor/piano_window.h"

#include "editor/piano_accessible.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/fonts.h"

namespace tonbo::pikola {
namespace {

using Key = PianoKeyboard::Key;

QRect ToRect(const PianoRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

PIANOWIN::PIANOWIN(NoteSoundFn noteSound, QWidget* parent)
    : QWidget(parent), noteSound_(std::move(noteSound)), keys_(*this) {
  InstallPianoAccessibility();
  // The widget never takes keyboard focus; key events reach it as scan codes through KeyDown and
  // KeyUp.
  setFocusPolicy(Qt::NoFocus);
  // Qt skips clearing the background, so paintEvent has to cover the whole area: 21 white keys of
  // 32 pixels fill the 672.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(PianoKeyboard::kWidth, PianoKeyboard::kHeight);
}

void PIANOWIN::NoteSound(int pitch) {
  // An empty callback is allowed and leaves the piano silent.
  if (noteSound_) noteSound_(pitch);
}

void PIANOWIN::PianoKeyPlayed(int pitch) { emit keyPlayed(pitch); }

void PIANOWIN::PianoPlayKey(int pitch) {
  keys_.PianoPlayKey(pitch);
  update();
}

void PIANOWIN::PianoMarkKey() {
  keys_.PianoMarkKey();
  update();
}

void PIANOWIN::KeyDown(int scanCode, bool firstPress) {
  keys_.KeyDown(scanCode, firstPress);
  update();
}

void PIANOWIN::KeyUp(int scanCode) {
  keys_.KeyUp(scanCode);
  update();
}

void PIANOWIN::GiveFocusBack() {
  if (QWidget* main = window()) main->setFocus(Qt::MouseFocusReason);
}

void PIANOWIN::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    keys_.MousePress(p.x(), p.y());
    GiveFocusBack();
  } else if (event->button() == Qt::RightButton) {
    keys_.RightPress(p.x(), p.y());
  }
  update();
}

void PIANOWIN::mouseMoveEvent(QMouseEvent* event) {
  // The comparison is exact: with a second button also held, dragging does not change the note.
  if (event->buttons() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  keys_.MouseMove(p.x(), p.y());
  update();
}

void PIANOWIN::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  keys_.MouseRelease();
  update();
}

void PIANOWIN::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The keys: white ones with a black outline inside their 32 pixels, then
  // the black ones over them.
  for (int i = 0; i < 21; ++i) {
    p.fillRect(32 * i, 0, 32, 80, Qt::black);
    p.fillRect(32 * i + 1, 1, 30, 78, Qt::white);
  }
  // Drawn after all white keys, since a black key spans two of them: the first covers x 20 to 43,
  // which reaches into the white key starting at 32.
  for (int i = 0; i < 21; ++i)
    if (PianoKeyboard::HasBlackAfter(i % 7)) p.fillRect(32 * i + 20, 0, 24, 40, Qt::black);

  // The letters of the label octave; elsewhere a marked key shows a box of
  // the marker colour the size of a space.
  p.setFont(GothicFont(16));
  const QFontMetrics metrics(p.font());
  // Draws one key's letter box. Outside the label octave the pen takes the background colour, so
  // an unmarked letter vanishes into its key, and a marked one is replaced by a space to give a
  // box of fixed size. In the label octave the letter stays readable over the marker colour.
  auto label = [&](int x, int y, QChar letter, bool active, bool marked, QColor ink, QColor paper, QColor marker) {
    const QString text = active ? QString(letter) : marked ? QStringLiteral(" ") : QString(letter);
    const QColor background = marked ? marker : paper;
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    p.fillRect(box, background);
    p.setPen(active ? ink : background);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  };
  const QString whites = QString::fromLatin1(PianoKeyboard::kWhiteLabels);
  const QString blacks = QString::fromLatin1(PianoKeyboard::kBlackLabels);
  for (int i = 0; i < 21; ++i) {
    const Key key{i / 7, i % 7, false};
    label(32 * i + 10, 50, whites[i % 7], key.octave == keys_.LabelOctave(), keys_.MarkerOn(key), Qt::black, Qt::white,
          QColor::fromRgb(kWhiteMarker));
  }
  for (int i = 0; i < 21; ++i) {
    if (!PianoKeyboard::HasBlackAfter(i % 7)) continue;
    const Key key{i / 7, i % 7, true};
    label(32 * i + 26, 20, blacks[i % 7], key.octave == keys_.LabelOctave(), keys_.MarkerOn(key), Qt::white, Qt::black,
          QColor::fromRgb(kBlackMarker));
  }

  // The inverted boxes.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Runs last, because the XOR with white inverts whatever lies beneath, letters and markers
  // included. The loop stays within the keyboard's pitches, so KeyOfPitch has a value each time
  // and can be dereferenced without a check.
  for (int pitch = PianoKeyboard::kLowestPitch; pitch <= PianoKeyboard::kHighestPitch; ++pitch)
    if (keys_.MarkShown(*PianoKeyboard::KeyOfPitch(pitch)))
      p.fillRect(ToRect(PianoKeyboard::MarkRect(pitch)), Qt::white);
}

}  // namespace tonbo::pikola
