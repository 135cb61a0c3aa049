/*
 * Plays melodies on an audio device or renders one to a WAVE file, both from the MIDI bytes that
 * reading a melody leaves in player.output(). Both paths first check the named SoundFonts, set
 * SilentTrack to 1, read through cli::ReadMelody and warn of what was left out. Playing then
 * sleeps in poll on two descriptors, a signalfd for Ctrl+C and an eventfd written by the
 * sequencer's completion callback. Rendering is one call to RenderMidi that reports back through a
 * progress callback.
 */
#include "cli/play_render.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/conversion_report.h"
#include "cli/messages.h"
#include "cli/whole_reading.h"
#include "core/path_parts.h"
#include "core/system_reasons.h"
#include "core/text_encoding.h"
#include "platform/audio_output.h"
#include "platform/offline_render.h"
#include "platform/soundfont.h"

namespace tonbo {
namespace {

// Ctrl+C is taken as an event of the play loop rather than by a handler:
// SIGINT is blocked (before any audio thread starts, so that every thread
// inherits it) and read from a signalfd. The old mask comes back at the end.
class InterruptWatch {
 public:
  InterruptWatch() {
    sigemptyset(&mask_);
    sigaddset(&mask_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &mask_, &old_);
    fd_ = signalfd(-1, &mask_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  // Nothing here reads the signalfd, so the SIGINT that stopped the loop is still pending. It is
  // drained before the old mask returns; otherwise unblocking would deliver it and could kill the
  // program before RunPlay's status is returned. The zero timeout ends the drain at once when
  // nothing is pending.
  ~InterruptWatch() {
    if (fd_ >= 0) ::close(fd_);
    const timespec now{};
    while (sigtimedwait(&mask_, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  int fd() const { return fd_; }
  bool Interrupted() const {
    pollfd p{fd_, POLLIN, 0};
    return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
  }

 private:
  sigset_t mask_{};
  sigset_t old_{};
  int fd_ = -1;
};

// Minutes are not carried into hours and part seconds are cut: 3725000 ms gives 62:05, 59999 ms
// gives 0:59.
std::string Clock(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", int(ms / 60000), int(ms / 1000 % 60));
  return text;
}

// Waits up to `ms` for the wake descriptor or Ctrl+C; false on Ctrl+C.
bool Wait(const InterruptWatch& interrupt, int wake, int ms) {
  // poll skips a negative descriptor and leaves its revents at 0, so a signalfd that could not be
  // made only means that Ctrl+C is not seen here.
  pollfd p[2] = {{interrupt.fd(), POLLIN, 0}, {wake, POLLIN, 0}};
  ::poll(p, 2, ms);
  // Checked first, so Ctrl+C wins when both are ready. The signal stays unread, and a later Wait
  // would return false too.
  if (p[0].revents & POLLIN) return false;
  if (p[1].revents & POLLIN) {
    // Reading sets the eventfd back to zero; without it each later poll would return at once and
    // the loop would spin. A wake and a timeout both return true, so the caller has to ask the
    // sequencer which it was.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
  }
  return true;
}

// Why a named SoundFont cannot be used, or "".
std::string Unusable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  // Needed before the access test, which a readable folder would pass.
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return {};
}

// What the MIDI file to be played left out of the melody: of its whole
// reading, or what its line reading and the MIDI writer could not take. A
// MIDI file plays as it is.
void WarnOfWhatIsLeftOut(Converter& player, const cli::ReadOptions& read, const cli::MelodyRead& melody,
                         const std::string& input) {
  std::vector<std::string> lost;
  // The whole reading carries its own tally of losses. Otherwise the reading's losses come first
  // and the writer's after them. A MIDI source read by line, or a melody with no format set, gives
  // no warning.
  if (player.WroteWholeReading()) {
    lost = cli::DescribeWholeReading(player.whole());
  } else if (melody.format && melody.format->targetKind != kTargetMidi) {
    Converter back(Program::Editor);
    const FormatInfo& midi = *FormatByTarget(kTargetMidi);
    lost = cli::DescribeReading(player, *melody.format, midi);
    const auto written = cli::DescribeChanges(player, midi, player.output(), {read, {}}, back);
    lost.insert(lost.end(), written.begin(), written.end());
  }
  for (const std::string& line : lost) cli::Warn(cli::Shown(input) + ": " + line);
}

}  // namespace

bool NamedSoundFontsReadable(const std::string& soundFont) {
  const char* env = std::getenv(kSoundFontVariable);
  // Both sources are checked, not just the one that would be used: a bad path in the variable
  // fails the command even when --soundfont names a good file. An empty path counts as not named.
  const struct {
    std::string path, from;
  } named[] = {{soundFont, "--soundfont"}, {env ? env : "", std::string("$") + kSoundFontVariable}};
  for (const auto& n : named) {
    if (n.path.empty()) continue;
    if (const std::string why = Unusable(n.path); !why.empty()) {
      cli::Complain("cannot use the SoundFont " + cli::Shown(n.path) + " (" + n.from + "): " + why);
      return false;
    }
  }
  return true;
}

int RunPlay(Converter& player, const cli::ReadOptions& read, const std::vector<std::string>& inputs, bool terminal,
            const SoundSettings& sound) {
  if (!NamedSoundFontsReadable(sound.soundFont)) return 1;
  // Declared before the output and the sequencer, so it is destroyed after them and SIGINT stays
  // blocked until they are gone.
  InterruptWatch interrupt;
  AudioOutput output;
  output.Open();
  if (!output.HasDevice()) {
    cli::Complain("cannot play: no audio device (" + output.DeviceError() + ")");
    return 1;
  }
  // The synth runs at the device's own rate, so the output has to be open by now.
  Sequencer sequencer(output.Rate(), sound.soundFont, sound.gain);
  if (IoResult r = sequencer.LoadSoundFont(); !r) {
    cli::Complain("cannot play: " + EnglishReason(r));
    return 1;
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    cli::Complain("cannot play: no event descriptor");
    return 1;
  }
  // The descriptor is nonblocking, so this write cannot stall the thread that reports the
  // completion.
  sequencer.SetCompletionWake([wake] {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(wake, &one, sizeof one);
  });
  AudioOutput::Connection connection = output.Attach(sequencer);
  int status = 0;
  bool interrupted = false;
  for (std::size_t i = 0; i < inputs.size() && !interrupted; ++i) {
    const std::string& input = inputs[i];
    player.state.SilentTrack = 1;
    cli::MelodyRead melody;
    if (!cli::ReadMelody(player, read, input, &melody)) {
      // A failed input marks the whole run as failed but does not end it; a later success does not
      // clear the mark.
      status = 1;
      continue;
    }
    WarnOfWhatIsLeftOut(player, read, melody, input);
    IoResult opened = sequencer.OpenBytes(player.output());
    // Play is tried only on opened bytes, so `opened` holds whichever step failed first and one
    // message serves both.
    if (opened) opened = sequencer.Play();
    if (!opened) {
      cli::Complain(cli::Shown(input) + ": " + EnglishReason(opened));
      status = 1;
      continue;
    }
    if (terminal) {
      const std::string title = DisplayFileName(Cp932ToUtf8(player.state.Title.view()));
      std::printf("%s%s%s\n", FileNameOf(cli::Shown(input)).c_str(), title.empty() ? "" : "  ", title.c_str());
    }
    const std::string length = Clock(sequencer.LengthMs());
    for (;;) {
      if (terminal) {
        // The carriage return draws each time over the last; with no newline, the text needs the
        // flush to appear.
        std::printf("\r  %s / %s ", Clock(sequencer.PositionMs()).c_str(), length.c_str());
        std::fflush(stdout);
      }
      // Asked before waiting, so a melody already over is left without a further 100 ms. The
      // timeout also redraws the clock about ten times a second.
      if (sequencer.TakeCompletion()) break;
      if (!Wait(interrupt, wake, 100)) {
        interrupted = true;
        break;
      }
    }
    if (terminal) std::printf("\n");
  }
  // The last notes sound out, unless interrupted.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Completion can come while voices still ring. No wake announces the last voice, so this looks
  // every 20 ms, for at most three seconds. Ctrl+C here also counts as an interruption.
  while (!interrupted && sequencer.ActiveVoices() > 0 && std::chrono::steady_clock::now() < until)
    interrupted = !Wait(interrupt, wake, 20);
  sequencer.Stop();
  sequencer.Close();
  connection.Reset();
  // The callback goes before the descriptor is closed, so a late completion cannot write to a
  // closed or reused number.
  sequencer.SetCompletionWake({});
  ::close(wake);
  // 130 is 128 plus SIGINT's number, 2, as shells report it; it takes precedence over a failed
  // input's 1.
  return interrupted ? 130 : status;
}

int RunRender(Converter& player, const cli::ReadOptions& read, const std::string& input, const std::string& wavPath,
              int rate, const SoundSettings& sound, const WriteOptions& write) {
  if (!NamedSoundFontsReadable(sound.soundFont)) return 1;
  player.state.SilentTrack = 1;
  cli::MelodyRead melody;
  if (!cli::ReadMelody(player, read, input, &melody)) return 1;
  WarnOfWhatIsLeftOut(player, read, melody, input);
  RenderOptions options;
  options.rate = rate;
  options.soundFont = sound.soundFont;
  options.gain = sound.gain;
  options.write = write;
  // Past four, more threads gave FluidSynth's voice rendering little more.
  options.threads = int(std::min(cli::UsableCpus(), 4u));
  // A long render shows how far it is, a few times a second.
  using Steady = std::chrono::steady_clock;
  // Counting from now keeps the first 200 ms silent, so a quick render shows no progress at all.
  auto shown = Steady::now();
  const std::string name = FileNameOf(cli::Shown(input));
  options.progress = [&](int64_t positionMs, int64_t lengthMs) {
    if (!cli::ProgressShown() || Steady::now() - shown < std::chrono::milliseconds(200)) return;
    shown = Steady::now();
    cli::ShowProgress("rendering " + name + ": " + Clock(positionMs) + " / " + Clock(lengthMs));
  };
  RenderReport report;
  // RenderMidi takes an empty path where the command line has "-".
  const IoResult r = RenderMidi(player.output(), wavPath == "-" ? std::string() : wavPath, options, &report);
  cli::EndProgress();
  if (!r) {
    // Write failures name the output; the synthesiser's name the input.
    cli::Complain(report.writeFailed ? cli::WriteFailure(wavPath, r) : cli::Shown(input) + ": " + EnglishReason(r));
    return 1;
  }
  if (report.limitedSamples > 0) {
    char peak[32];
    // Decibels relative to full scale at 1.0: a peak of 2.0 prints as +6.0 dB.
    std::snprintf(peak, sizeof peak, "%+.1f dB", 20 * std::log10(report.peak));
    cli::Warn(cli::ShownOutput(wavPath) + ": " + std::to_string(report.limitedSamples) +
              " samples above full scale (peak " + peak + ") were limited; a lower --gain leaves them as they are");
  }
  return 0;
}

}  // namespace tonbo
