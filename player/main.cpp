// rinka, the melody player. The settings come from tonbo.ini beside the
// program, else from the user's config folder; the melodies named on the
// command line play one after another. Every melody is converted into one
// temporary MIDI file, which goes when the program ends, on SIGINT, SIGTERM
// and SIGHUP, and when the desktop session ends.
//
// With RINKA_QUIT_AFTER_FIRST_PAINT set in the environment the program says
// "painted" on standard output as soon as its window has been painted once,
// and ends: the start-up benchmark times that.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "core/command_line.h"
#include "core/remembered_state.h"
#include "core/system_reasons.h"
#include "platform/audio_output.h"
#include "platform/sequencer.h"
#include "platform/temp_file.h"
#include "player/sequencer_device.h"
#include "player/settings.h"
#include "player/tokiwa.h"
#include "widgets/bitmaps.h"
#include "widgets/fonts.h"
#include "widgets/translations.h"

namespace {

// What a signal handler may touch: the temporary file's name, and the pipe
// that tells the window thread to close.
char tempPath[4096];
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t caughtSignal = 0;

void OnSignal(int sig) {
  if (tempPath[0]) ::unlink(tempPath);
  caughtSignal = sig;
  const char byte = 1;
  [[maybe_unused]] const ssize_t put = ::write(signalPipe[1], &byte, 1);
}

// Runs `then` once, after the first paint of the widget it watches.
class AfterFirstPaint : public QObject {
 public:
  explicit AfterFirstPaint(std::function<void()> then) : then_(std::move(then)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) QTimer::singleShot(0, this, std::exchange(then_, nullptr));
    return false;
  }

 private:
  std::function<void()> then_;
};

void CatchSignals() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // A second signal ends the program at once, should the window be stuck.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

constexpr const char* kHelp =
    "Usage: rinka [FILE | FOLDER | LIST.m3u]...\n"
    "Plays ring melodies of old Japanese handsets one after another: melody files,\n"
    "folders (their melodies in name order) and .m3u or .m3u8 play lists. Each\n"
    "argument is one path; a path with spaces may also be given unquoted.\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The settings are read from tonbo.ini beside the program, else from\n"
    "~/.config/tonbo/tonbo.ini; the window's position is kept in\n"
    "~/.local/state/tonbo/rinka.state. The window speaks Japanese under a Japanese\n"
    "or C locale and English under any other; see man rinka.\n";

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  // The desktop entry whose icon and name a Wayland desktop shows.
  QGuiApplication::setDesktopFileName("rinka");
  tonbo::InstallFontSubstitutes();
  tonbo::InstallInterfaceLanguageFromEnvironment("rinka");

  const tonbo::rinka::PlayerSettings settings = tonbo::rinka::ReadPlayerSettings(
      tonbo::rinka::SettingsFilePath(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                                     std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));

  tonbo::TempFile midi("rinka", ".mid");
  if (!midi) {
    QMessageBox::critical(nullptr, "ERROR",
                          QCoreApplication::translate("Player", "一時ファイルを作れません: %1")
                              .arg(QString::fromStdString(tonbo::SystemReasonText(midi.errorCode()))));
    return 1;
  }
  std::strncpy(tempPath, midi.path().c_str(), sizeof tempPath - 1);
  CatchSignals();

  tonbo::AudioOutput output;
  output.Open();
  tonbo::Sequencer sequencer(output.Rate(), settings.SoundFont);
  tonbo::AudioOutput::Connection connection = output.Attach(sequencer);
  tonbo::rinka::SequencerDevice device(sequencer);

  tonbo::rinka::TOKIWA window(settings, device, midi);
  sequencer.SetCompletionWake([&window] { window.CompletionWake(); });
  // The SoundFont loads on a thread of its own once the window has been
  // painted, so that the window never waits for it; a melody that plays
  // before then waits for the load (as one named on the command line does).
  // The window's icon comes then too.
  AfterFirstPaint afterFirstPaint([&] {
    sequencer.LoadSoundFontInBackground();
    // Its eight sizes, decoded and handed to the X server before the first
    // paint, were an eighth of the time to it.
    app.setWindowIcon(tonbo::RinkaIcon());
    if (qEnvironmentVariableIsSet("RINKA_QUIT_AFTER_FIRST_PAINT")) {
      std::puts("painted");
      std::fflush(stdout);
      QCoreApplication::quit();
    }
  });
  window.installEventFilter(&afterFirstPaint);

  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &window, [&window] { window.close(); });
  // The desktop session is ending: the file goes now, whatever follows.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&midi] { ::unlink(midi.path().c_str()); });

  window.RememberIn(tonbo::PlayerStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  window.show();
  window.Start(tonbo::rinka::CommandLineFromArguments(argc, argv, window.logic().converter()));
  // Without a sound device the player says so.
  QTimer::singleShot(0, &window, [&] {
    if (output.HasDevice()) return;
    // Not modal: the melodies go on (silently) while it is shown.
    auto* box = new QMessageBox(QMessageBox::Information, "RINKA",
                                QCoreApplication::translate("Player", "音を出す装置がないため、音は出ません。\n%1")
                                    .arg(QString::fromLocal8Bit(output.DeviceError().c_str())),
                                QMessageBox::Ok, &window);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  });

  const int status = app.exec();
  sequencer.SetCompletionWake({});
  connection.Reset();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (tonbo::AnswerInformationRequest(argc, argv, "rinka", kHelp)) return 0;
  const int status = Run(argc, argv);
  if (caughtSignal) {
    // Ended by a signal: say so to the parent, as the default action would.
    ::signal(caughtSignal, SIG_DFL);
    ::raise(caughtSignal);
  }
  return status;
}
