#pragma once
// The audio output: one SDL2 device opened with a callback at the device's
// own rate and a short buffer, pulling from the attached sources. Without a
// device (no sound server, headless) it is not an error: a silent clock then
// pulls the sources in real time, so that playback and its notices go on,
// and Status() says once why nothing is heard.
//
// While every source is idle the output pauses: its thread (SDL's audio
// thread, or the silent clock) sleeps inside the callback without any
// wake-up, and the device plays nothing, until a source wakes it; the
// next buffer then carries the change. (SDL's own pause would keep its
// thread waking once a buffer to play silence.)

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_source.h"
#include "platform/mixer.h"

namespace tonbo {

struct AudioOutputOptions {
  int frames = 128;  // frames per callback asked of the device
  int rate = 0;      // 0: the device's own rate
  int silentRate = 48000;
};

class AudioOutput final : private AudioSource::Waker {
 public:
  AudioOutput() { mixer_.SetWaker(this); }
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device and starts pulling; falls back to the silent
  // clock when there is none. Calling it again reopens (sources made for
  // the old Rate() must then be made again).
  void Open(const AudioOutputOptions& options = {});
  void Close();

  bool IsOpen() const { return rate_ > 0; }
  // True when a device plays the sound (false: the silent clock).
  bool HasDevice() const { return device_ != 0; }
  // What plays ("dummy, 48000 Hz, 128 frames") or why nothing is heard.
  const std::string& Status() const { return status_; }
  // Why there is no device ("" when there is one).
  const std::string& DeviceError() const { return deviceError_; }
  int Rate() const { return rate_; }
  int BufferFrames() const { return frames_; }

  // A source attached until the Connection goes out of scope.
  class Connection {
   public:
    Connection() = default;
    Connection(Connection&& other) noexcept : output_(other.output_), source_(other.source_) {
      other.output_ = nullptr;
    }
    Connection& operator=(Connection&& other) noexcept;
    ~Connection() { Reset(); }
    void Reset();
    explicit operator bool() const { return output_ != nullptr; }

   private:
    friend class AudioOutput;
    Connection(AudioOutput* output, AudioSource* source) : output_(output), source_(source) {}
    AudioOutput* output_ = nullptr;
    AudioSource* source_ = nullptr;
  };
  // An empty Connection when all slots are taken.
  [[nodiscard]] Connection Attach(AudioSource& source);

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);
  void RunSilentClock();
  // The audio thread's render: sleeps first while the last one left every
  // source idle and nothing has woken the output since.
  void Pull(float* out, int frames) noexcept;
  bool Pausing() const { return idleBlocks_ > lingerBlocks_; }
  void Wake() noexcept override;
  static constexpr int kLingerMs = 50;

  Mixer mixer_;
  uint32_t device_ = 0;
  bool sdlAudio_ = false;
  int rate_ = 0;
  int frames_ = 0;
  std::string status_ = "audio output not open";
  std::string deviceError_;
  std::thread silentClock_;
  std::atomic<bool> stopClock_{false};
  std::atomic<uint32_t> wakes_{0};
  std::atomic<bool> closing_{false};
  // Audio thread only: the renders in a row that left every source idle,
  // how many of them come before the pause, and the wakes seen before the
  // last of them.
  int idleBlocks_ = 0;
  int lingerBlocks_ = 0;
  uint32_t idleSince_ = 0;
};

}  // namespace tonbo
