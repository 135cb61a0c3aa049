// The settings dialogs' views: built at the resources' positions, showing
// the model's opening values, and passing typing, clicks, arrows, OK and
// CANCEL to it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

#include "core/detail_settings.h"
#include "core/format_table.h"
#include "core/text_encoding.h"
#include "editor/settings_dialog_view.h"
#include "editor_dialog_support.h"
#include "formats/mld_dialog.h"
#include "test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using test_support::MelodyState;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// The bindings hand out field text as CP932 bytes, while the literals here are UTF-8, so an
// expected Japanese value goes through this before it is compared with Field().
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }

// One of the seven dialogs, open on a melody of pitches 60..71 at tempo 120
// titled "Song": a model, its binding and its view.
struct OpenDialog {
  explicit OpenDialog(int kind) : state(MelodyState({{60, 71}})) {
    // Set before the model and the view are built, so that the title field opens with it: the row
    // {6, 101} further down expects "Song".
    state.Title.Assign(std::string_view("Song"));
    // Exactly one of `detail` and `model` is set. Kind 0 has a model, a binding and a template of
    // its own; the other kinds get theirs through FormatByTarget. A test that calls Ok() therefore
    // has to use the pointer that fits its kind, as the other one is null.
    if (kind == 0) {
      detail = std::make_unique<DetailSettingsModel>(state);
      binding = std::make_unique<DetailSettingsBinding>(*detail);
      view = std::make_unique<SettingsDialogView>(DetailSettingsTemplate(), *binding);
    } else {
      model = FormatByTarget(kind)->dialog(state, settings, remembered);
      binding = std::make_unique<ExportDialogBinding>(*model);
      view = std::make_unique<SettingsDialogView>(*ExportDialogTemplate(kind), *binding);
    }
  }
  // Null when the control is of another class, and the tests use the result unchecked, so pass
  // only ids of plain edit fields. A combo box has to be fetched through Widget(), as its
  // QLineEdit is a child and not the control itself.
  QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(view->Widget(id)); }
  DialogArrows* Arrows(int id) const { return dynamic_cast<DialogArrows*>(view->Widget(id)); }
  // The text a person would read in the control, whichever class it is. Check boxes, buttons and
  // arrows give an empty string, so an empty result can also mean that the id is not one of a text
  // control.
  QString Shown(int id) const {
    QWidget* w = view->Widget(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
  }

  // The order of the members matters. The view is built on the binding and the binding on the
  // model, which is built from the state and the settings. Members are destroyed in reverse order,
  // so each one goes before what it was built on.
  ConversionState state;
  ExportSettings settings;
  unsigned remembered = 0;
  std::unique_ptr<ExportDialogModel> model;
  std::unique_ptr<DetailSettingsModel> detail;
  std::unique_ptr<DialogBinding> binding;
  std::unique_ptr<SettingsDialogView> view;
};

struct DialogKind {
  // Becomes the suffix of the test's name and part of the picture's file name, so it has to be
  // unique and hold only letters, digits and underscores, as GoogleTest demands of parameter
  // names.
  const char* name;
  int kind;  // TargetKind; 0 for the conversion detail settings
};
const DialogKind kDialogs[] = {{"als", 1}, {"cmd", 2},  {"pmd", 3},   {"mozio", 6},
                               {"mld", 8}, {"jsky", 9}, {"detail", 0}};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a parameter;
// without it a failure would list the struct's raw bytes.
void PrintTo(const DialogKind& d, std::ostream* os) { *os << d.name; }

// Each TEST_P on this fixture runs once for every row of kDialogs, so a dialog added to that table
// gets the fit, picture and opening value checks without further code.
class EveryDialog : public ::testing::TestWithParam<DialogKind> {};
INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialog, ::testing::ValuesIn(kDialogs),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Positions

// The font of the dialogs is the 16-pixel IPA Gothic: 8 pixels to a letter
// and 17 to a line, so a dialog unit is 2 pixels across and 17/8 down.
TEST(DialogUnits, ComeFromTheDialogFont) {
  const DialogUnits u = DialogUnits::Of(DialogFont());
  EXPECT_EQ(u.baseX, 8);
  EXPECT_EQ(u.baseY, 17);
  EXPECT_EQ(u.X(133), 266);
  EXPECT_EQ(u.Y(141), 300);  // 299.6 rounds up
  EXPECT_EQ(u.Y(4), 9);      // 8.5 rounds away from zero
  // Position and size in one: 40 and 83 units across give 80 and 166 pixels; 5 units down are
  // 10.625, so 11, and 10 units are 21.25, so 21.
  EXPECT_EQ(u.Rect(40, 5, 83, 10), QRect(80, 11, 166, 21));
}

// The controls the dialog resources place, in dialog units.
struct Placed {
  // All but `kind` and `id` are dialog units. A height of -1 stands for a combo box, whose height
  // is then taken from the widget itself and so not checked, while its position and width are.
  int kind, id, x, y, width, height;
};
// clang-format off
const Placed kPlacedControls[] = {
    // ALS (resource 1)
    {1, 101, 40, 5, 83, 10}, {1, 102, 40, 20, 58, 10}, {1, 151, 98, 20, 8, 10}, {1, 103, 40, 35, 58, 10},
    {1, 152, 98, 35, 8, 10}, {1, 201, 60, 50, 12, 10}, {1, 202, 90, 50, 14, 10}, {1, 104, 40, 72, 58, 10},
    {1, 153, 98, 72, 8, 10}, {1, 186, 4, 92, 120, 12}, {1, 183, 4, 102, 120, 12}, {1, 181, 4, 113, 120, 12},
    {1, 1, 8, 127, 50, 14}, {1, 2, 72, 127, 50, 14},
    // chara-melody (resource 2); the combo box's height is its closed height
    {2, 131, 40, 4, 83, -1}, {2, 102, 40, 20, 58, 10}, {2, 151, 98, 20, 8, 10}, {2, 103, 40, 35, 58, 10},
    {2, 152, 98, 35, 8, 10}, {2, 201, 60, 50, 12, 10}, {2, 202, 90, 50, 14, 10}, {2, 104, 40, 72, 58, 10},
    {2, 153, 98, 72, 8, 10}, {2, 1, 8, 88, 50, 14}, {2, 2, 72, 88, 50, 14},
    // Pana-melody (resource 5)
    {3, 102, 40, 4, 58, 10}, {3, 151, 98, 4, 8, 10}, {3, 103, 40, 19, 58, 10}, {3, 152, 98, 19, 8, 10},
    {3, 104, 40, 59, 58, 10}, {3, 153, 98, 59, 8, 10}, {3, 131, 40, 80, 69, -1}, {3, 186, 5, 96, 120, 12},
    {3, 1, 9, 111, 50, 14}, {3, 2, 69, 111, 50, 14},
    // MOZIO (resource 3)
    {6, 101, 40, 5, 83, 10}, {6, 102, 40, 20, 58, 10}, {6, 151, 98, 20, 8, 10}, {6, 103, 40, 35, 58, 10},
    {6, 152, 98, 35, 8, 10}, {6, 201, 60, 50, 12, 10}, {6, 202, 90, 50, 14, 10}, {6, 104, 40, 75, 58, 10},
    {6, 153, 98, 75, 8, 10}, {6, 185, 4, 96, 120, 12}, {6, 181, 4, 107, 124, 12}, {6, 1, 11, 122, 50, 14},
    {6, 2, 71, 122, 50, 14},
    // i-melody (resource 8)
    {8, 101, 40, 5, 83, 10}, {8, 102, 40, 20, 58, 10}, {8, 151, 98, 20, 8, 10}, {8, 103, 40, 35, 58, 10},
    {8, 152, 98, 35, 8, 10}, {8, 201, 60, 50, 12, 10}, {8, 202, 90, 50, 14, 10}, {8, 104, 40, 74, 58, 10},
    {8, 153, 98, 74, 8, 10}, {8, 131, 40, 92, 69, -1}, {8, 185, 5, 108, 120, 10}, {8, 186, 5, 117, 120, 10},
    {8, 1, 13, 128, 50, 14}, {8, 2, 73, 128, 50, 14},
    // J-SKY (resource 9)
    {9, 101, 40, 5, 83, 10}, {9, 102, 40, 20, 58, 10}, {9, 151, 98, 20, 8, 10}, {9, 103, 40, 35, 58, 10},
    {9, 152, 98, 35, 8, 10}, {9, 104, 40, 74, 58, 10}, {9, 153, 98, 74, 8, 10}, {9, 1, 12, 88, 50, 14},
    {9, 2, 72, 88, 50, 14},
};
// clang-format on

TEST(DialogPositions, ControlsSitWhereTheResourcesPutThem) {
  std::map<int, std::unique_ptr<OpenDialog>> open;
  for (const Placed& p : kPlacedControls) {
    // A dialog is built at the first row of its kind and kept for the later ones, so the rows of a
    // kind all look at the same view.
    auto& d = open[p.kind];
    if (!d) d = std::make_unique<OpenDialog>(p.kind);
    QWidget* w = d->view->Widget(p.id);
    ASSERT_NE(w, nullptr) << "dialog of kind " << p.kind << " has no control " << p.id;
    // 2 pixels to a unit across, 17/8 down, rounded half away from zero.
    auto down = [](int units) { return (units * 17 + 4) / 8; };
    // `down` rounds in whole numbers by adding half of the divisor before dividing: 5 units give
    // (85 + 4) / 8 = 11, and 4 units give (68 + 4) / 8 = 9. This holds only for values of zero and
    // up, which is why the height of -1 is sorted out before the call.
    QRect expected(2 * p.x, down(p.y), 2 * p.width, p.height < 0 ? w->height() : down(p.height));
    // A check box whose text needs more room is wider, never narrower.
    if (qobject_cast<QCheckBox*>(w)) expected.setWidth(std::max(expected.width(), w->width()));
    EXPECT_EQ(w->geometry(), expected) << "kind " << p.kind << " control " << p.id;
  }
}

TEST(DialogPositions, DialogsHaveTheResourcesSizesAndCaptions) {
  struct Size {
    int kind, width, height;
    const char* caption;
  };
  const Size sizes[] = {{1, 133, 145, "ALSファイル設定"},     {2, 133, 107, "きゃらメロディー設定"},
                        {3, 133, 129, "ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ設定"},   {6, 133, 141, "MOZIO/ドットiファイル設定"},
                        {8, 133, 145, "MLDファイル設定"},     {9, 133, 106, "SMDファイル設定"},
                        {0, 159, 137, "ファイル変換詳細設定"}};
  for (const Size& s : sizes) {
    OpenDialog d(s.kind);
    // The same rounding as for the controls. For kind 1, 133 by 145 units become 266 by 308
    // pixels: 145 * 17 + 4 = 2469, and 2469 / 8 is cut to 308.
    EXPECT_EQ(d.view->size(), QSize(2 * s.width, (s.height * 17 + 4) / 8)) << s.caption;
    EXPECT_EQ(d.view->windowTitle(), Q(s.caption));
  }
}

// Tells which controls must be reachable by the mouse. Labels, values, lines and group frames are
// left out of that check, since they only show something and another control may lie over their
// centre.
bool TakesInput(Control kind) {
  return kind != Control::Label && kind != Control::Value && kind != Control::Line && kind != Control::Group;
}

// Every control inside the dialog and clickable at its centre (the
// resources let some check boxes overlap by a unit or two), every text
// wholly inside its control.
TEST_P(EveryDialog, ControlsFitTheDialogAndEachOther) {
  OpenDialog d(GetParam().kind);
  // The origin is (0, 0) because a control's geometry() is relative to its parent and not to the
  // screen.
  const QRect client(QPoint(0, 0), d.view->size());
  for (const auto& [c, w] : d.view->Controls()) {
    EXPECT_TRUE(client.contains(w->geometry())) << c->text << " " << c->id;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      // heightForWidth() gives the height the text needs once it is laid out in the label's actual
      // width, so text that wraps onto too many lines is caught as well.
      EXPECT_LE(label->heightForWidth(w->width()), w->height()) << c->text;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)) {
      EXPECT_LE(w->sizeHint().width(), w->width() + 2) << c->text;
    }
    if (TakesInput(c->kind)) {
      QWidget* hit = d.view->childAt(w->geometry().center());
      // childAt() returns the innermost widget at the point. For a control made of parts, such as
      // the arrows with their two buttons or an editable combo box, that is one of the parts, so a
      // hit inside the control counts too.
      EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << c->id << " is covered at its centre";
    }
  }
}

// A picture of the dialog shows something in every control's place.
TEST_P(EveryDialog, PictureShowsEveryControl) {
  OpenDialog d(GetParam().kind);
  d.view->show();
  d.view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.view.get()));
  test_support::SavePicture(*d.view, std::string("dialog_") + GetParam().name);
  const QImage picture = d.view->grab().toImage();
  // The bottom right pixel serves as the background colour. This relies on no control reaching
  // that corner; if one did, its own colour would be taken for the background and the counts below
  // would mean nothing.
  const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
  for (const auto& [c, w] : d.view->Controls()) {
    // A value that is still empty has nothing to draw, so it would fail the count without being
    // wrong.
    if (c->kind == Control::Value && d.Shown(c->id).isEmpty()) continue;
    // Cut to the picture, because QImage::pixel() must not be asked for a point outside the image.
    const QRect r = w->geometry() & picture.rect();
    int drawn = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) drawn += picture.pixel(x, y) != background;
    EXPECT_GT(drawn, 0) << "nothing drawn for " << c->text << " " << c->id;
  }
}

// ---------------------------------------------------------------------------
// Binding

// Every field, value and check box shows what the model holds at opening.
TEST_P(EveryDialog, OpensWithTheModelsValues) {
  OpenDialog d(GetParam().kind);
  for (const auto& [c, w] : d.view->Controls()) {
    if (c->id == 0) continue;
    // Converted to Unicode, since the widgets hold QStrings while the binding gives CP932 bytes.
    const QString model = QString::fromStdString(Cp932ToUtf8(d.binding->Field(c->id)));
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      EXPECT_EQ(box->isChecked(), d.binding->Checked(c->id)) << c->id;
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || c->kind == Control::Value) {
      EXPECT_EQ(d.Shown(c->id), model) << c->id;
    }
  }
}

TEST(DialogViews, OpeningValuesOfAMelodyFrom60To71) {
  struct Row {
    int kind, id;
    const char* shown;
  };
  // For MOZIO (kind 6), 201 and 202 show the lowest and highest pitch moved by the value of 103:
  // 60 + 12 = 72 and 71 + 12 = 83. The melody's tempo of 120 stays 120 in kinds 1 and 8, but opens
  // as 126 in kinds 2, 6 and 9.
  const Row rows[] = {
      {6, 101, "Song"}, {6, 102, "126"}, {6, 103, "12"},  {6, 201, "72"},  {6, 202, "83"},  {6, 104, "0"},
      {1, 102, "120"},  {1, 103, "12"},  {2, 131, "]]"},  {2, 102, "126"}, {2, 103, "24"},  {2, 104, "64"},
      {3, 104, "128"},  {3, 131, ""},    {8, 102, "120"}, {8, 131, ""},    {9, 102, "126"}, {0, 106, "0"},
  };
  for (const Row& r : rows) {
    OpenDialog d(r.kind);
    EXPECT_EQ(d.Shown(r.id), Q(r.shown)) << "kind " << r.kind << " control " << r.id;
  }
}

TEST(DialogViews, ReadOnlyFieldsAreReadOnlyAndNumberFieldsTakeDigitsOnly) {
  OpenDialog mozio(6);
  EXPECT_TRUE(mozio.Edit(102)->isReadOnly());
  EXPECT_TRUE(mozio.Edit(103)->isReadOnly());
  EXPECT_FALSE(mozio.Edit(101)->isReadOnly());
  // Emptied first, so that the result holds only what is typed. The field drops "x" and "-" one by
  // one and keeps the digits around them, which leaves "123".
  mozio.Edit(104)->clear();
  QTest::keyClicks(mozio.Edit(104), "1x2-3");
  EXPECT_EQ(mozio.binding->Field(104), "123");

  OpenDialog mld(8);  // the i-melody tempo can be typed
  EXPECT_FALSE(mld.Edit(102)->isReadOnly());
  mld.Edit(102)->selectAll();
  QTest::keyClicks(mld.Edit(102), "99");
  EXPECT_EQ(mld.binding->Field(102), "99");
}

TEST(DialogViews, TypedTextReachesTheModelInShiftJis) {
  OpenDialog mld(8);
  // With the old title selected, the committed string replaces "Song" instead of joining it.
  mld.Edit(101)->selectAll();
  // Japanese arrives through the input method, as a committed string.
  QInputMethodEvent typed;
  typed.setCommitString(Q("夜のうた"));
  QApplication::sendEvent(mld.Edit(101), &typed);
  EXPECT_EQ(mld.binding->Field(101), Sjis("夜のうた"));

  OpenDialog detail(0);
  detail.Edit(106)->selectAll();
  QTest::keyClicks(detail.Edit(106), "500");
  // A state other than the one the dialog was opened on, so the 500 found in it was put there by
  // Ok().
  ConversionState s;
  detail.detail->Ok(s);
  EXPECT_EQ(s.ShortNoteCut, 500);  // typed values are taken without the arrows' limits
}

TEST(DialogViews, ATitleFieldStopsAtItsLimit) {
  OpenDialog mozio(6);
  // Without this the four letters of "Song" would count towards the limit, and fewer than 22 of
  // the 30 typed letters would fit.
  mozio.Edit(101)->clear();
  QTest::keyClicks(mozio.Edit(101), QString(30, u'a'));
  EXPECT_EQ(mozio.Edit(101)->text(), QString(22, u'a'));
  EXPECT_EQ(mozio.binding->Field(101), std::string(22, 'a'));
}

TEST(DialogViews, ArrowsStepTheModelAndTheFieldsShowIt) {
  OpenDialog mozio(6);
  // The tempo moves in steps of 12 here: 126 goes up to 138, then down twice to 114.
  QTest::mouseClick(mozio.Arrows(151)->upButton(), Qt::LeftButton);
  EXPECT_EQ(mozio.Shown(102), Q("138"));
  QTest::mouseClick(mozio.Arrows(151)->downButton(), Qt::LeftButton);
  QTest::mouseClick(mozio.Arrows(151)->downButton(), Qt::LeftButton);
  EXPECT_EQ(mozio.Shown(102), Q("114"));

  // One click changes three fields. 103 goes from 12 to 13, and the pitches that depend on it
  // follow, from 72 to 73 and from 83 to 84. With Ctrl the step is 12, so the next click brings 13
  // down to 1.
  QTest::mouseClick(mozio.Arrows(152)->upButton(), Qt::LeftButton);
  EXPECT_EQ(mozio.Shown(103), Q("13"));
  EXPECT_EQ(mozio.Shown(201), Q("73"));
  EXPECT_EQ(mozio.Shown(202), Q("84"));
  QTest::mouseClick(mozio.Arrows(152)->downButton(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(mozio.Shown(103), Q("1"));

  QTest::mouseClick(mozio.Arrows(153)->upButton(), Qt::LeftButton);
  EXPECT_EQ(mozio.Shown(104), Q("32"));

  OpenDialog als(1);  // the ALS note limit steps by 128 with Ctrl
  QTest::mouseClick(als.Arrows(153)->upButton(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(als.Shown(104), Q("128"));

  OpenDialog detail(0);
  QTest::mouseClick(detail.Arrows(161)->upButton(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(detail.Shown(106), Q("10"));
  QTest::mouseClick(detail.Arrows(167)->upButton(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(detail.Shown(111), Q("12"));
}

// The Pana-melody and J-SKY dialogs open with the focus on the tempo
// arrows, so the cursor keys change the tempo at once.
TEST(DialogViews, FocusedArrowsTakeTheCursorKeys) {
  for (int kind : {3, 9}) {
    OpenDialog d(kind);
    d.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.view.get()));
    EXPECT_EQ(d.view->focusWidget(), d.view->Widget(151)) << kind;
    QTest::keyClick(d.Arrows(151), Qt::Key_Down);
    // The step depends on the format: J-SKY opens at 126 and goes down by 18 to 108, where one
    // click in the MOZIO dialog moves the tempo by 12.
    EXPECT_EQ(d.Shown(102), Q(kind == 3 ? "114" : "108")) << kind;
    QTest::keyClick(d.Arrows(152), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(d.Shown(103), Q(kind == 3 ? "24" : "12")) << kind;
  }
}

TEST(DialogViews, OpeningFocusIsTheResourcesFirstControl) {
  // Kinds 3 and 9 are missing because the test above covers their focus. focusWidget() names the
  // child that has the focus within the window even while the window is not active, so waiting for
  // it to be exposed is enough.
  const std::pair<int, int> focus[] = {{1, 101}, {2, 131}, {6, 101}, {8, 101}, {0, 106}};
  for (auto [kind, id] : focus) {
    OpenDialog d(kind);
    d.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.view.get()));
    EXPECT_EQ(d.view->focusWidget(), d.view->Widget(id)) << kind;
  }
}

TEST(DialogViews, CheckBoxesReachTheModel) {
  OpenDialog mld(8);
  auto* mail = qobject_cast<QCheckBox*>(mld.view->Widget(kMldMailBase64));
  QTest::mouseClick(mail, Qt::LeftButton);
  EXPECT_TRUE(mld.binding->Checked(kMldMailBase64));
  // The binding knows of the click at once; the export settings receive it through Ok().
  mld.model->Ok(mld.settings);
  EXPECT_EQ(mld.settings.MailBase64, 1);
}

TEST(DialogViews, DetailSettingsEnableTheirSecondBoxAndReset) {
  OpenDialog d(0);
  QWidget* noSub = d.view->Widget(detail_ids::kNoSubSixteenth);
  EXPECT_FALSE(noSub->isEnabled());  // 181 starts unchecked
  QTest::mouseClick(d.view->Widget(detail_ids::kJoinShortRests), Qt::LeftButton);
  EXPECT_TRUE(noSub->isEnabled());
  QTest::mouseClick(noSub, Qt::LeftButton);
  EXPECT_TRUE(d.binding->Checked(detail_ids::kNoSubSixteenth));
  QTest::mouseClick(d.Arrows(detail_ids::kShortNoteArrows)->upButton(), Qt::LeftButton);
  EXPECT_EQ(d.Shown(106), Q("1"));

  // Reset does not bring back the state at opening: the first box started unchecked but is checked
  // afterwards. The second box is cleared and yet stays enabled, since being enabled follows the
  // first box.
  QTest::mouseClick(d.view->Widget(detail_ids::kReset), Qt::LeftButton);
  EXPECT_EQ(d.Shown(106), Q("0"));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(d.view->Widget(detail_ids::kJoinShortRests))->isChecked());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(noSub)->isChecked());
  EXPECT_TRUE(noSub->isEnabled());
}

TEST(DialogViews, ComboBoxEntriesAndTypedTextReachTheModel) {
  OpenDialog mld(8);
  auto* combo = qobject_cast<QComboBox*>(mld.view->Widget(kMldInstrumentCombo));
  ASSERT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->itemText(2), Q("A1(オルガン風)"));
  combo->setCurrentIndex(2);  // picked from the list
  mld.model->Ok(mld.settings);
  // The setting is one more than the number chosen: list index 2 is stored as 3, and a typed 100
  // as 101.
  EXPECT_EQ(mld.settings.Instrument, 3);

  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "100");
  mld.model->Ok(mld.settings);
  EXPECT_EQ(mld.settings.Instrument, 101);

  OpenDialog cmd(2);
  auto* header = qobject_cast<QComboBox*>(cmd.view->Widget(131));
  header->setCurrentIndex(1);
  // The field opened as "]]" and now holds the entry that was picked.
  EXPECT_EQ(cmd.binding->Field(131), "*6*6");
}

// ---------------------------------------------------------------------------
// OK and CANCEL

TEST(DialogViews, OkAndEnterAcceptCancelAndEscReject) {
  struct Ending {
    const char* name;
    std::function<void(OpenDialog&)> end;
    int result;
  };
  const Ending endings[] = {
      {"OK", [](OpenDialog& d) { QTest::mouseClick(d.view->Widget(1), Qt::LeftButton); }, QDialog::Accepted},
      {"Enter", [](OpenDialog& d) { QTest::keyClick(d.Edit(101), Qt::Key_Return); }, QDialog::Accepted},
      {"CANCEL", [](OpenDialog& d) { QTest::mouseClick(d.view->Widget(2), Qt::LeftButton); }, QDialog::Rejected},
      {"Esc", [](OpenDialog& d) { QTest::keyClick(d.Edit(101), Qt::Key_Escape); }, QDialog::Rejected},
  };
  for (const Ending& e : endings) {
    OpenDialog d(6);
    // Has to be set up before exec(), which does not return until the dialog ends; the timer
    // behind it fires inside the dialog's own event loop. Capturing `d` and `e` by reference works
    // because both outlive that call.
    test_support::WhenModalOpens([&](QWidget*) { e.end(d); });
    EXPECT_EQ(d.view->exec(), e.result) << e.name;
  }
}

TEST(DialogViews, EnterInAComboBoxIsOk) {
  OpenDialog d(8);
  auto* combo = qobject_cast<QComboBox*>(d.view->Widget(kMldInstrumentCombo));
  // Return is sent to the combo box's inner line edit, where a person's typing would go, so the
  // key has to make its way from there to the dialog.
  test_support::WhenModalOpens([&](QWidget*) {
    QTest::keyClicks(combo->lineEdit(), "5");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(d.view->exec(), QDialog::Accepted);
  // An editable QComboBox adds text entered with Return to its list by default, so the count shows
  // that this one has been told not to.
  EXPECT_EQ(combo->count(), 6);  // the typed text is not added to the list
}

TEST(DialogViews, RunningADialogTellsOkFromCancel) {
  for (bool ok : {true, false}) {
    ConversionState state = MelodyState({{60, 71}});
    ExportSettings settings;
    unsigned remembered = 0;
    auto model = FormatByTarget(9)->dialog(state, settings, remembered);
    // The run function makes its view itself, so the test can reach it only as the modal window.
    // The cast relies on that window being a SettingsDialogView. Controls 1 and 2 are OK and
    // CANCEL, and the function returns true for the first only.
    test_support::WhenModalOpens([ok](QWidget* dialog) {
      auto* view = static_cast<SettingsDialogView*>(dialog);
      EXPECT_EQ(view->windowTitle(), Q("SMDファイル設定"));
      QTest::mouseClick(view->Widget(ok ? 1 : 2), Qt::LeftButton);
    });
    EXPECT_EQ(RunExportSettingsDialog(nullptr, 9, *model), ok);
  }
  // A default state without a melody is enough, as only the returned value is checked.
  ConversionState state;
  DetailSettingsModel detail(state);
  test_support::WhenModalOpens(
      [](QWidget* dialog) { QTest::mouseClick(static_cast<SettingsDialogView*>(dialog)->Widget(1), Qt::LeftButton); });
  EXPECT_TRUE(RunDetailSettingsDialog(nullptr, detail));
}

}  // namespace
}  // namespace tonbo
