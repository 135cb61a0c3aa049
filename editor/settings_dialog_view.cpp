/*
 * Builds a settings dialog from a template of controls and keeps it in step with a binding to the
 * settings model. The constructor fixes font, units and size, then creates and places the widgets.
 * A user's change goes to the binding at once, and Refresh then reads the fields, check marks and
 * enabled states back, since one setting may affect others. Signals are chosen or blocked so that
 * Refresh does not feed its own updates back into the binding. The two functions at the end run
 * such a dialog modally and return whether it was accepted.
 */
#include "editor/settings_dialog_view.h"
#include "core/ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

#include "core/format_kinds.h"
#include "core/text_encoding.h"

namespace tonbo::pikola {
namespace {

// The templates' texts in the windows' language (marked "Dialog").
QString Translated(const char* text) { return QCoreApplication::translate("Dialog", text); }

QString FromSjis(const std::string& sjis) { return QString::fromStdString(Cp932ToUtf8(sjis)); }
std::string ToSjis(const QString& text) { return Utf8ToCp932(text.toStdString()); }

// Windows' MulDiv, which dialog-unit conversion rounds with.
int MulDiv(int a, int b, int c) {
  // The product is formed in 64 bits so it cannot overflow, then rounded with halves away from
  // zero: 3 * 6 / 4 = 4.5 gives 5, and -4.5 gives -5. The divisor must be positive.
  const long long p = (long long)a * b;
  return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

bool CtrlHeld(Qt::KeyboardModifiers modifiers) { return (modifiers & Qt::ControlModifier) != 0; }

}  // namespace

// The horizontal base is the average letter width, rounded: 52 letters of 8 pixels are 416 wide,
// 416 / 26 = 16, and (16 + 1) / 2 = 8. The vertical base is the font's height.
DialogUnits DialogUnits::Of(const QFont& font) {
  const QFontMetrics m(font);
  const int letters = m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, m.height()};
}

// A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY: with bases 8 and
// 16, 7 units across are 14 pixels and 14 units down are 28.
int DialogUnits::X(int units) const { return MulDiv(units, baseX, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, baseY, 8); }

// Position and size are rounded separately, so touching controls can be a pixel apart: with baseX
// 5, X(1) + X(1) is 2 but X(2) is 3.
QRect DialogUnits::Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

QFont DialogFont() {
  QFont font;
  // The family the programs substitute, then the font it is substituted by.
  font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")});
  // A size in pixels keeps the dialog units independent of the screen's DPI setting.
  font.setPixelSize(16);
  return font;
}

DialogArrows::DialogArrows(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  auto makeButton = [this](Qt::ArrowType type, Arrow arrow) {
    auto* b = new QToolButton(this);
    b->setArrowType(type);
    b->setAutoRepeat(true);  // held down, a scroll bar's arrow repeats
    // The buttons leave the focus to the arrows widget, which handles the keys and draws the focus
    // frame.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, arrow] {
      // The clicked signal carries no modifiers, so Ctrl is read from the application at that
      // moment. Without a handler the click does nothing.
      if (onArrow) onArrow(arrow, CtrlHeld(QGuiApplication::keyboardModifiers()));
    });
    return b;
  };
  up_ = makeButton(Qt::UpArrow, Arrow::Up);
  down_ = makeButton(Qt::DownArrow, Arrow::Down);
}

void DialogArrows::resizeEvent(QResizeEvent*) {
  // A pixel all round is left for the focus frame.
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  const int half = inside.height() / 2;
  up_->setGeometry(inside.x(), inside.y(), inside.width(), half);
  // The lower button takes the odd pixel: an inside height of 15 is split into 7 and 8.
  down_->setGeometry(inside.x(), inside.y() + half, inside.width(), inside.height() - half);
}

void DialogArrows::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Highlight));
  // A one-pixel outline extends a pixel beyond the rectangle's width and height, hence the -1 to
  // stay inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DialogArrows::keyPressEvent(QKeyEvent* event) {
  // A focused scroll bar's keys: the line arrows, and the page and end keys
  // that only show the value again.
  Arrow arrow;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: arrow = Arrow::Up; break;
    case Qt::Key_Down:
    case Qt::Key_Right: arrow = Arrow::Down; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: arrow = Arrow::Other; break;
    // The base class ignores the event, which lets it travel on to the dialog, where Enter and
    // Escape have their meaning.
    default: QWidget::keyPressEvent(event); return;
  }
  if (onArrow) onArrow(arrow, CtrlHeld(event->modifiers()));
}

// The order matters: the units are measured from the font, and Place needs both the units and the
// dialog's final width. The view keeps pointers to the template's controls and a reference to the
// binding, so both must outlive it. Refresh comes last, when the widgets it fills exist.
SettingsDialogView::SettingsDialogView(const DialogTemplate& dialog, DialogBinding& binding, QWidget* parent)
    : QDialog(parent), template_(dialog), binding_(binding) {
  setWindowTitle(Translated(dialog.caption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  units_ = DialogUnits::Of(font());
  setFixedSize(units_.X(dialog.width), units_.Y(dialog.height));
  for (const DialogControl& c : dialog.controls) controls_.emplace_back(&c, Create(c));
  Refresh();
}

// Returns the first control with this id, or null when there is none.
QWidget* SettingsDialogView::Widget(int id) const {
  for (const auto& [c, w] : controls_)
    if (c->id == id) return w;
  return nullptr;
}

void SettingsDialogView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus is set at showing, once the controls exist and the base class has handled the event.
  if (QWidget* w = Widget(template_.focusId)) w->setFocus();
}

QWidget* SettingsDialogView::Create(const DialogControl& c) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case Control::Label:
    case Control::Value: w = CreateLabel(c); break;
    case Control::Edit:
    case Control::ReadOnlyEdit:
    case Control::NumberEdit: w = CreateEdit(c); break;
    case Control::Arrows: w = CreateArrows(c); break;
    case Control::CheckBox: w = CreateCheckBox(c); break;
    case Control::ComboBox: w = CreateComboBox(c); break;
    case Control::Line: {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      w = line;
      break;
    }
    case Control::Group: w = new QGroupBox(Translated(c.text), this); break;
    case Control::OkButton:
    case Control::CancelButton:
    case Control::Button: w = CreateButton(c); break;
  }
  Place(c, w);
  if (c.kind == Control::Group) w->lower();  // the controls inside stay clickable
  return w;
}

QWidget* SettingsDialogView::CreateLabel(const DialogControl& c) {
  auto* label = new QLabel(Translated(c.text), this);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // static texts start at their top line
  // Since baseY is this font's height, a template height of 16 units is exactly two lines and
  // wraps, while 8 units stay on one line. Place reads this flag to decide whether the label may
  // grow.
  label->setWordWrap(units_.Y(c.height) >= 2 * QFontMetrics(font()).height());
  return label;
}

QWidget* SettingsDialogView::CreateEdit(const DialogControl& c) {
  auto* edit = new QLineEdit(this);
  if (c.kind == Control::ReadOnlyEdit) {
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));  // read-only fields are grey
    edit->setPalette(p);
  }
  if (c.kind == Control::NumberEdit)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  // textEdited fires for the user's typing and not for setText, so Refresh can write the field
  // without calling back here.
  connect(edit, &QLineEdit::textEdited, this, [this, id = c.id](const QString& typed) {
    binding_.SetField(id, ToSjis(typed));
    Refresh();
  });
  return edit;
}

QWidget* SettingsDialogView::CreateArrows(const DialogControl& c) {
  auto* arrows = new DialogArrows(this);
  arrows->onArrow = [this, id = c.id](Arrow arrow, bool ctrl) {
    binding_.Scroll(id, arrow, ctrl);
    Refresh();
  };
  return arrows;
}

QWidget* SettingsDialogView::CreateCheckBox(const DialogControl& c) {
  auto* box = new QCheckBox(Translated(c.text), this);
  // clicked, unlike toggled, is not sent by setChecked, so Refresh does not come back through this
  // handler.
  connect(box, &QCheckBox::clicked, this, [this, id = c.id](bool on) {
    binding_.SetChecked(id, on);
    Refresh();
  });
  return box;
}

QWidget* SettingsDialogView::CreateComboBox(const DialogControl& c) {
  auto* combo = new QComboBox(this);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);  // a typed text is not added to the list
  for (std::string_view entry : c.entries) combo->addItem(FromSjis(std::string(entry)));
  combo->setCurrentIndex(-1);  // no entry is chosen at opening; the model gives the text
  // Connected after the list is filled and the index cleared, because adding the first entry
  // selects it and would send its text to the binding. The signal covers both typing and picking
  // an entry, but also fires for changes made in code, so Refresh blocks it.
  connect(combo, &QComboBox::editTextChanged, this, [this, id = c.id](const QString& now) {
    binding_.SetField(id, ToSjis(now));
    Refresh();
  });
  return combo;
}

QWidget* SettingsDialogView::CreateButton(const DialogControl& c) {
  auto* button = new QPushButton(Translated(c.text), this);
  // OK and Cancel just close the dialog with their result; edits reached the binding when they
  // were made. Other buttons run a command and leave the dialog open.
  if (c.kind == Control::OkButton) {
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
  } else if (c.kind == Control::CancelButton) {
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
  } else {
    connect(button, &QPushButton::clicked, this, [this, id = c.id] {
      binding_.Command(id);
      Refresh();
    });
  }
  return button;
}

void SettingsDialogView::Place(const DialogControl& c, QWidget* w) {
  QRect r = units_.Rect(c.x, c.y, c.width, c.height);
  // A drop-down combo box's height in the template includes its open list.
  if (c.kind == Control::ComboBox) r.setHeight(std::min(r.height(), w->sizeHint().height()));
  // A one-line text that our font draws a little wider than the resource
  // allows (Qt's check boxes set their text further from the box) grows to
  // the right, within the dialog, rather than lose its last letters.
  auto* label = qobject_cast<QLabel*>(w);
  // A control 40 wide at x 100 in a dialog 200 wide may grow to 100: a hint of 52 gives 52, one of
  // 130 gives 100. The inner max keeps the upper bound from falling below the lower, which
  // std::clamp requires. This is done once, at creation, so a text set later does not widen its
  // label.
  if (c.kind == Control::CheckBox || (label && !label->wordWrap()))
    r.setWidth(std::clamp(w->sizeHint().width(), r.width(), std::max(r.width(), width() - r.x())));
  w->setGeometry(r);
}

// Copies the binding's state into the widgets. Controls with id 0 are skipped and keep the text
// and state they were created with.
void SettingsDialogView::Refresh() {
  for (const auto& [c, w] : controls_) {
    if (c->id == 0) continue;
    w->setEnabled(binding_.Enabled(c->id));
    switch (c->kind) {
      case Control::Value: static_cast<QLabel*>(w)->setText(FromSjis(binding_.Field(c->id))); break;
      case Control::Edit:
      case Control::ReadOnlyEdit:
      case Control::NumberEdit: {
        auto* edit = static_cast<QLineEdit*>(w);
        const QString now = FromSjis(binding_.Field(c->id));
        if (edit->text() != now) edit->setText(now);  // an unchanged field keeps its caret
        break;
      }
      case Control::ComboBox: {
        auto* combo = static_cast<QComboBox*>(w);
        const QString now = FromSjis(binding_.Field(c->id));
        if (combo->currentText() != now) {
          // setEditText would send editTextChanged, whose handler writes the text back to the
          // binding and calls Refresh again.
          const QSignalBlocker quiet(combo);
          combo->setEditText(now);
        }
        break;
      }
      case Control::CheckBox: static_cast<QCheckBox*>(w)->setChecked(binding_.Checked(c->id)); break;
      default: break;
    }
  }
}

// Null means that the target kind has no settings dialog, which RunExportSettingsDialog treats as
// consent to go on.
const DialogTemplate* ExportDialogTemplate(int targetKind) {
  switch (targetKind) {
    case kTargetAls: return &AlsDialogTemplate();
    case kTargetCmd: return &CmdDialogTemplate();
    case kTargetPmd: return &PmdDialogTemplate();
    case kTargetMozio: return &MozioDialogTemplate();
    case kTargetMld: return &MldDialogTemplate();
    case kTargetJsky: return &JskyDialogTemplate();
    default: return nullptr;
  }
}

// False means the dialog was closed without being accepted. The binding is declared before the
// view that refers to it, so it is destroyed after it.
bool RunExportSettingsDialog(QWidget* owner, int targetKind, ExportDialogModel& model) {
  const DialogTemplate* dialog = ExportDialogTemplate(targetKind);
  if (!dialog) return true;  // exported without settings
  ExportDialogBinding binding(model);
  SettingsDialogView view(*dialog, binding, owner);
  return view.exec() == QDialog::Accepted;
}

bool RunDetailSettingsDialog(QWidget* owner, DetailSettingsModel& model) {
  DetailSettingsBinding binding(model);
  SettingsDialogView view(DetailSettingsTemplate(), binding, owner);
  return view.exec() == QDialog::Accepted;
}

}  // namespace tonbo::pikola
