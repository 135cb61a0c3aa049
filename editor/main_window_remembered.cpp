// What the main window remembers between runs: its recent files, the
// folders of its dialogs, its place and size (core/remembered_state.h).
// Each change reads the file afresh and writes it back, so that a second
// editor that wrote meanwhile loses nothing. A file that cannot be written
// is said once on standard error: it costs a convenience, never work.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <cstdio>

#include "core/command_line.h"
#include "core/system_reasons.h"
#include "core/text_encoding.h"
#include "editor/file_commands.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "widgets/menu_builder.h"

namespace tonbo::pikola {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Absolute(const std::string& path) {
  return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()).toStdString();
}

}  // namespace

void TOKIWA::RememberIn(const std::string& path) {
  statePath_ = path;
  const RememberedState s = ReadRememberedState(path);
  if (s.size) resize(s.size->width, s.size->height);
  // A place on no screen any more (a monitor gone) is not taken.
  if (s.position && QGuiApplication::screenAt(QPoint(s.position->x + width() / 2, s.position->y + 10)))
    move(s.position->x, s.position->y);
  logic_->fileCommands().SetRememberedFolders(s.openFolder, s.saveFolder);
  RefreshRecentFiles();
}

void TOKIWA::Remember(const std::function<void(RememberedState&)>& change) {
  if (statePath_.empty()) return;
  RememberedState now;
  const IoResult written = UpdateRememberedState(statePath_, [&](RememberedState& s) {
    change(s);
    now = s;
  });
  logic_->fileCommands().SetRememberedFolders(now.openFolder, now.saveFolder);
  if (!written && !saidNoState_) {
    saidNoState_ = true;
    std::fprintf(stderr, "pikola: cannot remember the recent files in %s: %s\n", statePath_.c_str(),
                 EnglishReason(written).c_str());
  }
}

void TOKIWA::RememberOpened(const std::string& path) {
  if (statePath_.empty() || KindOfPath(path) != PathKind::RegularFile) return;
  const std::string file = Absolute(path);
  Remember([&](RememberedState& s) {
    AddRecentFile(s, file);
    s.openFolder = FolderOf(file);
  });
}

void TOKIWA::RememberSaved(const std::string& path, bool document) {
  if (statePath_.empty()) return;
  const std::string file = Absolute(path);
  Remember([&](RememberedState& s) {
    if (document) AddRecentFile(s, file);
    s.saveFolder = FolderOf(file);
  });
}

void TOKIWA::RememberPlace() {
  const QPoint at = pos();
  const QSize size = this->size();
  Remember([&](RememberedState& s) {
    s.position = WindowPosition{at.x(), at.y()};
    s.size = WindowSize{size.width(), size.height()};
  });
}

// The submenu as the File menu opens: the remembered files, newest first,
// numbered; a file that is no longer there is greyed.
void TOKIWA::RefreshRecentFiles() {
  QMenu* recent = menu_->Menu(kRecentFilesMenu);
  if (!recent) return;
  for (QAction* a : recentActions_) delete a;
  recentActions_.clear();
  if (QAction* placeholder = menu_->Item(command::kFirstRecentFile)) placeholder->setVisible(false);
  const std::vector<std::string> files = statePath_.empty() ? std::vector<std::string>()
                                                            : ReadRememberedState(statePath_).recentFiles;
  int number = 0;
  for (const std::string& file : files) {
    const QString shown = QString::fromStdString(DisplayFileName(file)).replace(u'&', QStringLiteral("&&"));
    QAction* action = recent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(shown));
    action->setEnabled(KindOfPath(file) == PathKind::RegularFile);
    connect(action, &QAction::triggered, this, [this, file] { logic_->OpenRecentFile(file); });
    recentActions_.push_back(action);
  }
  recent->menuAction()->setEnabled(!files.empty());
}

}  // namespace tonbo::pikola
