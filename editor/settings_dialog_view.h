#pragma once
// The settings dialogs as Qt windows. Each dialog is a template (caption,
// size and controls in dialog units, as in the dialog resources) and a
// model; the view builds the widgets from the template and binds them to
// the model: fields show the model's texts, typing and clicks go to the
// model, the arrows step its values. All behaviour is the model's.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/detail_settings.h"
#include "core/export_dialog.h"

class QToolButton;

namespace tonbo::pikola {

enum class Control {
  Label,         // static text
  Value,         // static text that shows a field of the model (201, 202)
  Edit,          // an edit field the user types into
  ReadOnlyEdit,  // shows a field; the arrows set it
  NumberEdit,    // takes digits only
  Arrows,        // the two arrows of a small vertical scroll bar
  CheckBox,
  ComboBox,  // a drop-down list with an editable text
  Line,      // etched separator
  Group,     // group box
  OkButton,  // the default push button
  CancelButton,
  Button,  // another push button: a command of the model
};

struct DialogControl {
  Control kind;
  int id;                   // the resource's control identifier; 0 for texts the model never fills
  int x, y, width, height;  // dialog units
  const char* text = "";    // UTF-8
  std::span<const std::string_view> entries = {};  // a combo box's list (Shift-JIS)
};

struct DialogTemplate {
  const char* caption;  // UTF-8
  int width, height;    // the client area, in dialog units
  std::span<const DialogControl> controls;
  int focusId;  // the control that has the focus after opening
};

// The templates of the seven dialogs.
const DialogTemplate& AlsDialogTemplate();       // resource 1
const DialogTemplate& CmdDialogTemplate();       // resource 2
const DialogTemplate& MozioDialogTemplate();     // resource 3
const DialogTemplate& DetailSettingsTemplate();  // resource 4
const DialogTemplate& PmdDialogTemplate();       // resource 5
const DialogTemplate& MldDialogTemplate();       // resource 8
const DialogTemplate& JskyDialogTemplate();      // resource 9
// The settings dialog of an export's TargetKind, or null when it has none.
const DialogTemplate* ExportDialogTemplate(int targetKind);

// What a view asks of its model. Texts are Shift-JIS, as the models hold them.
class DialogBinding {
 public:
  virtual ~DialogBinding() = default;
  virtual std::string Field(int id) const = 0;
  virtual void SetField(int id, std::string_view text) = 0;
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool on) = 0;
  virtual bool Enabled(int /*id*/) const { return true; }
  virtual void Scroll(int id, Arrow arrow, bool ctrl) = 0;
  // A push button other than OK and CANCEL.
  virtual void Command(int /*id*/) {}
};

// A model's own methods, for the models of every dialog.
template <class Model>
class ModelBinding : public DialogBinding {
 public:
  explicit ModelBinding(Model& model) : model_(model) {}
  std::string Field(int id) const override { return model_.Field(id); }
  void SetField(int id, std::string_view text) override { model_.SetField(id, text); }
  bool Checked(int id) const override { return model_.Checked(id); }
  void SetChecked(int id, bool on) override { model_.SetChecked(id, on); }
  void Scroll(int id, Arrow arrow, bool ctrl) override { model_.Scroll(id, arrow, ctrl); }

 protected:
  Model& model_;
};

// The export settings dialogs' models.
using ExportDialogBinding = ModelBinding<ExportDialogModel>;

// The conversion detail settings' model, with its enabled check box and
// its Reset button.
class DetailSettingsBinding final : public ModelBinding<DetailSettingsModel> {
 public:
  using ModelBinding::ModelBinding;
  bool Enabled(int id) const override { return model_.Enabled(id); }
  void Command(int id) override {
    if (id == detail_ids::kReset) model_.Reset();
  }
};

// Dialog units to pixels by the dialog font, as dialog templates are laid
// out: a horizontal unit is a quarter of the font's average letter width,
// a vertical one an eighth of its height.
struct DialogUnits {
  int baseX = 8, baseY = 16;
  static DialogUnits Of(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
};

// The dialogs' font: the 16-pixel Japanese gothic of the dialog resources.
QFont DialogFont();

// The up and down arrows of a vertical scroll bar without a thumb. A click
// (or Up and Down while it has the focus) is an arrow; Ctrl is read from
// the click or key.
class DialogArrows : public QWidget {
 public:
  explicit DialogArrows(QWidget* parent);
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
  std::function<void(Arrow, bool ctrl)> onArrow;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A focus frame round the arrows while they take the cursor keys.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class SettingsDialogView : public QDialog {
 public:
  SettingsDialogView(const DialogTemplate& dialog, DialogBinding& binding, QWidget* parent = nullptr);

  // The widget of a control identifier (the first with that id), or null.
  QWidget* Widget(int id) const;
  // Every control with its widget, in template order.
  const std::vector<std::pair<const DialogControl*, QWidget*>>& Controls() const { return controls_; }
  const DialogUnits& units() const { return units_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* Create(const DialogControl& c);
  QWidget* CreateLabel(const DialogControl& c);
  QWidget* CreateEdit(const DialogControl& c);
  QWidget* CreateArrows(const DialogControl& c);
  QWidget* CreateCheckBox(const DialogControl& c);
  QWidget* CreateComboBox(const DialogControl& c);
  QWidget* CreateButton(const DialogControl& c);
  // Sets the control's geometry from its dialog units.
  void Place(const DialogControl& c, QWidget* w);
  // Shows what the model holds now.
  void Refresh();

  const DialogTemplate& template_;
  DialogBinding& binding_;
  DialogUnits units_;
  std::vector<std::pair<const DialogControl*, QWidget*>> controls_;
};

// Runs an export's settings dialog modally. True when it ended with OK;
// the caller then applies the model's Ok.
bool RunExportSettingsDialog(QWidget* owner, int targetKind, ExportDialogModel& model);
// Runs the conversion detail settings dialog modally; true on OK.
bool RunDetailSettingsDialog(QWidget* owner, DetailSettingsModel& model);

}  // namespace tonbo::pikola
