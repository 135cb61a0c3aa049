#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(TONBO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace tonbo {
namespace {

#if defined(TONBO_HAVE_ALSA)
// ALSA prints its own complaints to stderr when there is no sound card;
// the output's Status() says what matters instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Denormal floats make decaying reverb tails cost many times more.
void FlushDenormals() {
#if defined(__SSE__)
  // Sets flush-to-zero (0x8000) and denormals-are-zero (0x0040). The register belongs to the
  // calling thread, so both rendering threads set it for themselves.
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

}  // namespace

AudioOutput::~AudioOutput() { Close(); }

AudioOutput::Connection& AudioOutput::Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Reset();
    output_ = other.output_;
    source_ = other.source_;
    other.output_ = nullptr;
  }
  return *this;
}

void AudioOutput::Connection::Reset() {
  // Remove waits out a render in progress, so the source may be destroyed once this returns.
  if (output_) output_->mixer_.Remove(*source_);
  output_ = nullptr;
}

AudioOutput::Connection AudioOutput::Attach(AudioSource& source) {
  if (!mixer_.Add(source)) return {};
  return Connection(this, &source);
}

void AudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
  FlushDenormals();
  static_cast<AudioOutput*>(self)->Pull(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void AudioOutput::Pull(float* out, int frames) noexcept {
  if (Pausing() && !closing_.load()) wakes_.wait(idleSince_);
  const uint32_t seen = wakes_.load();
  if (mixer_.Render(out, frames)) {
    idleSince_ = seen;
    // Silence is rendered a while before the pause, so that the last sound
    // leaves every buffer between here and the speaker (SDL converts
    // through one of its own when the device's buffer is not ours).
    const int linger = std::max(1, int(int64_t(rate_) * kLingerMs / 1000 / std::max(1, frames)));
    idleBlocks_ = std::min(idleBlocks_ + 1, linger + 1);
    lingerBlocks_ = linger;
  } else {
    idleBlocks_ = 0;
  }
}

void AudioOutput::Wake() noexcept {
  wakes_.fetch_add(1);
  wakes_.notify_all();
}

void AudioOutput::Open(const AudioOutputOptions& options) {
  Close();
  closing_ = false;
  idleBlocks_ = 0;
#if defined(TONBO_HAVE_ALSA)
  snd_lib_error_set_handler(QuietAlsa);
#endif
  // SDL would otherwise take over Ctrl+C for its own quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const int frames = options.frames > 0 ? options.frames : 128;
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else {
    sdlAudio_ = true;
    int rate = options.rate;
    if (rate <= 0) {
      char* name = nullptr;
      SDL_AudioSpec preferred{};
      if (SDL_GetDefaultAudioInfo(&name, &preferred, 0) == 0 && preferred.freq > 0) rate = preferred.freq;
      SDL_free(name);
    }
    SDL_AudioSpec want{};
    want.freq = rate > 0 ? rate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(frames);
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ != 0) {
      rate_ = have.freq;
      frames_ = have.samples;
      const char* driver = SDL_GetCurrentAudioDriver();
      status_ = std::string(driver ? driver : "audio") + ", " + std::to_string(rate_) + " Hz, " +
                std::to_string(frames_) + " frames";
      mixer_.SetLive(true);
      SDL_PauseAudioDevice(device_, 0);
      return;
    }
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
  }
  rate_ = options.rate > 0 ? options.rate : options.silentRate;
  frames_ = frames;
  deviceError_ = why;
  status_ = "no audio device, playing silently (" + why + ")";
  stopClock_ = false;
  mixer_.SetLive(true);
  silentClock_ = std::thread([this] { RunSilentClock(); });
}

void AudioOutput::RunSilentClock() {
  using Clock = std::chrono::steady_clock;
  std::vector<float> buffer(std::size_t(2 * frames_));
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(double(frames_) / rate_));
  auto next = Clock::now();
  FlushDenormals();
  while (!stopClock_.load(std::memory_order_relaxed)) {
    const bool slept = Pausing();
    Pull(buffer.data(), frames_);
    // After a pause the clock starts again from the buffer that woke it.
    if (slept) next = Clock::now();
    next += period;
    const auto now = Clock::now();
    // After a stall keep real time from now on rather than racing to catch up.
    if (now - next > std::chrono::milliseconds(200)) next = now;
    std::this_thread::sleep_until(next);
  }
}

void AudioOutput::Close() {
  // A sleeping audio thread is woken for good first: closing waits for it.
  closing_ = true;
  Wake();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdlAudio_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
  }
  if (silentClock_.joinable()) {
    stopClock_ = true;
    Wake();
    silentClock_.join();
  }
  mixer_.SetLive(false);
  rate_ = 0;
  frames_ = 0;
  status_ = "audio output not open";
  deviceError_.clear();
}

}  // namespace tonbo
