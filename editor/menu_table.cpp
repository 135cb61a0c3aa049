/*
 * Describes the editor's menu bar as constant rows and hands them out as a span. Popup rows open
 * the three menus, and the rows after each belong to it; the string and grayed rows carry the
 * command identifiers.
 */
#include "editor/menu_table.h"

namespace tonbo {
namespace {

using namespace command;

// An item's first number is the position of its popup: 切り取り has 2 because 編集 is the second popup
// row. An item moved to another menu needs that number changed too. The closing all-zero row is
// part of the array, so readers of the span meet it.
constexpr MenuRecord kEditorMenu[] = {
    {0, kMenuPopup, 0, "ファイル(&F)"},
    {1, kMenuString, kNew, "新規作成(&N)"},
    {1, kMenuString, kOpen, "開く(&O)"},
    {1, kMenuString, kSaveOverAsMml, "MMLで上書き保存(&S)"},
    {1, kMenuString, kSaveAsNewMml, "MMLで新規保存(&A)"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kExportMidi, "MIDIファイル作成"},
    {1, kMenuString, kExportAls, "PDXﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuString, kExportCharaMelody, "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuString, kExportPanaMelody, "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuString, kExportIMelody, "iﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuString, kExportMozio, "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuString, kExportJsky, "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ作成"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kDetailSettings, "ファイル変換詳細設定(&S)"},
    {1, kMenuString, kPseudoChord, "擬似和音化して読込む"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kFileProperties, "ファイルプロパティ(&R)\tCtrl+P"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kLoopPlay, "繰り返し演奏(&L)"},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kExit, "終了(&X)"},
    {0, kMenuPopup, 0, "編集(&E)"},
    {2, kMenuGrayed, kUndo, "元に戻す(&U)\tCtrl+Z"},
    {2, kMenuGrayed, kRedo, "やり直し(&R)\tCtrl+Y"},
    {2, kMenuSeparator, 0, ""},
    {2, kMenuString, kCut, "切り取り(&T)\tCtrl+X"},
    {2, kMenuString, kCopy, "コピー(&C)\tCtrl+C"},
    {2, kMenuString, kPaste, "貼り付け(&P)\tCtrl+V"},
    {2, kMenuString, kSelectAll, "すべてを選択(&S)\tCtrl+A"},
    {0, kMenuPopup, 0, "ヘルプ(&H)"},
    {3, kMenuString, kHelpContents, "目次(&C)"},
    {3, kMenuSeparator, 0, ""},
    {3, kMenuString, kAbout, "このプログラムについて(&A)"},
    {0, 0, 0, ""},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const MenuRecord> EditorMenuTable() { return kEditorMenu; }

}  // namespace tonbo
