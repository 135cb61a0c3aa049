/*
 * Lays out the editor's menu bar as one constant table, which the function at the end hands out as
 * a read-only view. A row gives the menu it belongs to, its kind, its command and its text; rows
 * of menu 0 sit on the bar itself, and popup rows carry command 0. The menu numbers follow the
 * order of the popup rows: File is the first popup, so its entries carry 1, the recent files are
 * the second, Edit the third and Help the fourth. A popup inserted between them breaks that match,
 * and the menu constants in the header must stay in step with the first column.
 */
#include "editor/menu_table.h"

#include "core/ui_text.h"

namespace tonbo::pikola {
namespace {

using namespace command;

// The texts are translated where the bar is built (context "Menu"). The
// shortcuts after "\t" beyond the Ctrl+ keys of the edit menu and Ctrl+P are
// the desktop's usual ones.
constexpr MenuRecord kEditorMenu[] = {
    {0, kMenuPopup, 0, UI_TEXT_NOOP("Menu", "ファイル(&F)")},
    {1, kMenuString, kNew, UI_TEXT_NOOP("Menu", "新規作成(&N)\tCtrl+N")},
    {1, kMenuString, kOpen, UI_TEXT_NOOP("Menu", "開く(&O)\tCtrl+O")},
    {1, kMenuString, kSaveOverAsMml, UI_TEXT_NOOP("Menu", "MMLで上書き保存(&S)\tCtrl+S")},
    {1, kMenuString, kSaveAsNewMml, UI_TEXT_NOOP("Menu", "MMLで新規保存(&A)\tCtrl+Shift+S")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kExportMidi, UI_TEXT_NOOP("Menu", "MIDIファイル作成")},
    {1, kMenuString, kExportAls, UI_TEXT_NOOP("Menu", "PDXﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportCmd, UI_TEXT_NOOP("Menu", "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportPmd, UI_TEXT_NOOP("Menu", "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportMld, UI_TEXT_NOOP("Menu", "iﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportMozio, UI_TEXT_NOOP("Menu", "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportJsky, UI_TEXT_NOOP("Menu", "J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ作成")},
    {1, kMenuString, kExportAudio, UI_TEXT_NOOP("Menu", "WAVで書き出し(&W)…")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kDetailSettings, UI_TEXT_NOOP("Menu", "ファイル変換詳細設定(&S)")},
    {1, kMenuString, kPseudoChord, UI_TEXT_NOOP("Menu", "擬似和音化して読込む")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kFileProperties, UI_TEXT_NOOP("Menu", "ファイルプロパティ(&R)\tCtrl+P")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kLoopPlay, UI_TEXT_NOOP("Menu", "繰り返し演奏(&L)")},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuPopup, 0, UI_TEXT_NOOP("Menu", "最近使ったファイル(&F)")},
    // Filled with the remembered files each time the File menu opens.
    {2, kMenuGrayed, kFirstRecentFile, ""},
    {1, kMenuSeparator, 0, ""},
    {1, kMenuString, kExit, UI_TEXT_NOOP("Menu", "終了(&X)\tCtrl+Q")},
    {0, kMenuPopup, 0, UI_TEXT_NOOP("Menu", "編集(&E)")},
    {3, kMenuGrayed, kUndo, UI_TEXT_NOOP("Menu", "元に戻す(&U)\tCtrl+Z")},
    {3, kMenuGrayed, kRedo, UI_TEXT_NOOP("Menu", "やり直し(&R)\tCtrl+Y")},
    {3, kMenuSeparator, 0, ""},
    {3, kMenuString, kCut, UI_TEXT_NOOP("Menu", "切り取り(&T)\tCtrl+X")},
    {3, kMenuString, kCopy, UI_TEXT_NOOP("Menu", "コピー(&C)\tCtrl+C")},
    {3, kMenuString, kPaste, UI_TEXT_NOOP("Menu", "貼り付け(&P)\tCtrl+V")},
    {3, kMenuString, kSelectAll, UI_TEXT_NOOP("Menu", "すべてを選択(&S)\tCtrl+A")},
    {0, kMenuPopup, 0, UI_TEXT_NOOP("Menu", "ヘルプ(&H)")},
    {4, kMenuString, kHelpContents, UI_TEXT_NOOP("Menu", "目次(&C)\tF1")},
    {4, kMenuSeparator, 0, ""},
    {4, kMenuString, kAbout, UI_TEXT_NOOP("Menu", "このプログラムについて(&A)")},
    {0, 0, 0, ""},
};

}  // namespace

// The array has static storage, so the view stays valid for the whole run and callers need not
// copy it. Its length includes the closing row of zeros, so code that loops over the span by size
// meets that row too and must not take it for an entry.
std::span<const MenuRecord> EditorMenuTable() { return kEditorMenu; }

}  // namespace tonbo::pikola
