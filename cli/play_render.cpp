#include "cli/play_render.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/text_encoding.h"
#include "platform/audio_output.h"
#include "platform/offline_render.h"
#include "platform/sequencer.h"
#include "platform/temp_file.h"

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

std::string Clock(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", int(ms / 60000), int(ms / 1000 % 60));
  return text;
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Waits up to `ms` for the wake descriptor or Ctrl+C; false on Ctrl+C.
bool Wait(const InterruptWatch& interrupt, int wake, int ms) {
  pollfd p[2] = {{interrupt.fd(), POLLIN, 0}, {wake, POLLIN, 0}};
  ::poll(p, 2, ms);
  if (p[0].revents & POLLIN) return false;
  if (p[1].revents & POLLIN) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
  }
  return true;
}

}  // namespace

int RunPlay(Converter& player, const std::vector<std::string>& inputs, bool terminal, const std::string& soundFont) {
  InterruptWatch interrupt;
  AudioOutput output;
  output.Open();
  if (!output.HasDevice()) {
    std::fprintf(stderr, "tonbo: cannot play: no audio device (%s)\n", output.DeviceError().c_str());
    return 1;
  }
  Sequencer sequencer(output.Rate(), soundFont);
  if (IoResult r = sequencer.LoadSoundFont(); !r) {
    std::fprintf(stderr, "tonbo: cannot play: %s\n", r.error.c_str());
    return 1;
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    std::fprintf(stderr, "tonbo: cannot play: no event descriptor\n");
    return 1;
  }
  sequencer.SetCompletionWake([wake] {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(wake, &one, sizeof one);
  });
  AudioOutput::Connection connection = output.Attach(sequencer);
  TempFile midi("tonbo", ".mid");
  int status = midi ? 0 : 1;
  if (!midi) std::fprintf(stderr, "tonbo: cannot create a temporary file: %s\n", midi.error().c_str());
  bool interrupted = false;
  for (std::size_t i = 0; midi && i < inputs.size() && !interrupted; ++i) {
    const std::string& input = inputs[i];
    if (IoResult r = ConvertForPlaying(player, input, midi.path()); !r) {
      std::fprintf(stderr, "tonbo: %s: %s\n", input.c_str(), r.error.c_str());
      status = 1;
      continue;
    }
    IoResult opened = sequencer.Open(midi.path());
    if (opened) opened = sequencer.Play();
    if (!opened) {
      std::fprintf(stderr, "tonbo: %s: %s\n", input.c_str(), opened.error.c_str());
      status = 1;
      continue;
    }
    if (terminal) {
      const std::string title = Cp932ToUtf8(player.state.Title.view());
      std::printf("%s%s%s\n", FileName(input).c_str(), title.empty() ? "" : "  ", title.c_str());
    }
    const std::string length = Clock(sequencer.LengthMs());
    for (;;) {
      if (terminal) {
        std::printf("\r  %s / %s ", Clock(sequencer.PositionMs()).c_str(), length.c_str());
        std::fflush(stdout);
      }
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
  while (!interrupted && sequencer.ActiveVoices() > 0 && std::chrono::steady_clock::now() < until)
    interrupted = !Wait(interrupt, wake, 20);
  sequencer.Stop();
  sequencer.Close();
  connection.Reset();
  sequencer.SetCompletionWake({});
  ::close(wake);
  return interrupted ? 130 : status;
}

int RunRender(Converter& player, const std::string& input, const std::string& wavPath, int rate,
              const std::string& soundFont) {
  if (IoResult r = RenderMelodyToWave(player, input, wavPath, rate, soundFont); !r) {
    std::fprintf(stderr, "tonbo: %s: %s\n", input.c_str(), r.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tonbo
