/*
 * Gives assistive tools a view of the piano, which is a single widget that paints its own keys. A
 * factory registered with Qt recognises the piano's class and creates a group interface, which in
 * turn creates one child interface per key. The children compute name, position and state on
 * request from their pitch and the live widget, so nothing has to be updated when the window moves
 * or is disabled.
 */
#include "editor/piano_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <array>

#include "editor/note_names.h"
#include "editor/piano_keyboard.h"
#include "editor/piano_window.h"

namespace tonbo::pikola {
namespace {

// Both ends count: 107 - 72 + 1 = 36.
constexpr int kKeys = PianoKeyboard::kHighestPitch - PianoKeyboard::kLowestPitch + 1;

// The note names by semitone, as the score writes them.
constexpr std::array<const char*, 12> kNoteNames{
    QT_TRANSLATE_NOOP("Piano", "ド"),  QT_TRANSLATE_NOOP("Piano", "ド#"), QT_TRANSLATE_NOOP("Piano", "レ"),
    QT_TRANSLATE_NOOP("Piano", "レ#"), QT_TRANSLATE_NOOP("Piano", "ミ"),  QT_TRANSLATE_NOOP("Piano", "ﾌｧ"),
    QT_TRANSLATE_NOOP("Piano", "ﾌｧ#"), QT_TRANSLATE_NOOP("Piano", "ソ"),  QT_TRANSLATE_NOOP("Piano", "ソ#"),
    QT_TRANSLATE_NOOP("Piano", "ラ"),  QT_TRANSLATE_NOOP("Piano", "ラ#"), QT_TRANSLATE_NOOP("Piano", "シ")};

// One key: no object of its own, so its parent, the piano's interface,
// owns it.
class PianoKeyAccessible final : public QAccessibleInterface {
 public:
  PianoKeyAccessible(PIANOWIN* piano, int pitch) : piano_(piano), pitch_(pitch) {}

  // The guarded pointer turns null when the widget is destroyed, so an interface still held by a
  // client reports itself invalid instead of touching a dead window.
  bool isValid() const override { return !piano_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return piano_ ? piano_->window()->windowHandle() : nullptr; }
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(piano_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    // Pitch 72 gives 72 % 12 = 0 and 72 / 12 - 5 = 1, so the first key is "ド1"; pitch 107 ends the
    // row with "シ3".
    return QCoreApplication::translate("Piano", kNoteNames[std::size_t(pitch_ % 12)]) +
           QString::number(OctaveDigit(pitch_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Follows the geometry of the painted keys: pitch 73 is the black key after white key 0 of
  // octave 0, so its box starts at x 20 and is 24 by 40. A white key reports its full height,
  // including the part its black neighbours cover.
  QRect rect() const override {
    const auto key = PianoKeyboard::KeyOfPitch(pitch_);
    if (!piano_ || !key) return {};
    const int x = PianoKeyboard::kOctaveWidth * key->octave + PianoKeyboard::kWhiteWidth * key->white;
    const QRect local = key->black ? QRect(x + PianoKeyboard::kBlackOffset, 0, PianoKeyboard::kBlackWidth,
                                           PianoKeyboard::kBlackHeight)
                                   : QRect(x, 0, PianoKeyboard::kWhiteWidth, PianoKeyboard::kHeight);
    // Qt expects screen coordinates here, so the corner is mapped and the size kept.
    return QRect(piano_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.disabled = !piano_ || !piano_->isEnabled();
    return s;
  }

 private:
  QPointer<PIANOWIN> piano_;
  int pitch_;
};

// The piano: a group whose children are its keys, lowest first.
class PianoAccessible final : public QAccessibleWidget {
 public:
  explicit PianoAccessible(PIANOWIN* piano) : QAccessibleWidget(piano, QAccessible::Grouping) {
    for (int i = 0; i < kKeys; ++i) {
      keys_[std::size_t(i)] = new PianoKeyAccessible(piano, PianoKeyboard::kLowestPitch + i);
      // With no QObject behind a key, Qt cannot find its interface through an object; registration
      // gives it an id and puts it in Qt's care.
      QAccessible::registerAccessibleInterface(keys_[std::size_t(i)]);
    }
  }
  ~PianoAccessible() override {
    // Registered interfaces are released through their id, not with a plain delete, so that Qt's
    // registry drops its entry as well.
    for (QAccessibleInterface* key : keys_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(key));
  }
  int childCount() const override { return kKeys; }
  QAccessibleInterface* child(int index) const override {
    // An index out of range gives null, which Qt takes as no such child.
    return index >= 0 && index < kKeys ? keys_[std::size_t(index)] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < kKeys; ++i)
      if (keys_[std::size_t(i)] == child) return i;
    return -1;
  }

 private:
  std::array<QAccessibleInterface*, kKeys> keys_{};
};

QAccessibleInterface* PianoFactory(const QString& className, QObject* object) {
  // Qt offers factories other classes too; null passes those on. The name must match the namespace
  // and class exactly, since the cast below rests on it.
  if (className == QLatin1String("tonbo::pikola::PIANOWIN") && object && object->isWidgetType())
    return new PianoAccessible(static_cast<PIANOWIN*>(object));
  return nullptr;
}

}  // namespace

void InstallPianoAccessibility() {
  // Several pianos may be constructed, but the factory is registered once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&PianoFactory);
}

}  // namespace tonbo::pikola
