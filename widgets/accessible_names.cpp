/*
 * Builds the accessibility object for a graphic button through a factory registered with Qt, and
 * sets translated names and tooltips on widgets. A press asked for by a screen reader comes out as
 * the button's own clicked signal, so slots need no second path.
 */
#include "widgets/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

#include "widgets/cgbutton.h"

namespace tonbo {
namespace {

// A graphic button is pressed by its one action, as a push button is.
class GraphicButtonAccessible final : public QAccessibleWidget {
 public:
  explicit GraphicButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked(int)"));
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // Emits only clicked, without pressed or the sunken look. The enabled check is needed because
  // this path bypasses Qt's mouse handling, which keeps clicks from disabled widgets.
  void doAction(const QString& action) override {
    auto* button = static_cast<CGBUTTON*>(widget());
    if (action == pressAction() && button->isEnabled()) emit button->clicked(button->id());
  }
};

QAccessibleInterface* GraphicButtonFactory(const QString& className, QObject* object) {
  // This match is what makes the static_cast to CGBUTTON in doAction valid.
  if (className == QLatin1String("tonbo::CGBUTTON") && object && object->isWidgetType())
    return new GraphicButtonAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void NameControl(QWidget* widget, const char* name, const char* tip) {
  widget->setAccessibleName(QCoreApplication::translate("Controls", name));
  widget->setToolTip(QCoreApplication::translate("Controls", tip ? tip : name));
}

void InstallGraphicButtonAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&GraphicButtonFactory);
}

}  // namespace tonbo
