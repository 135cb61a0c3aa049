#pragma once
// The MIDI sequencer the player plays its temporary MIDI file through: open
// a Standard MIDI File by path, play from the current position with a
// completion notice, length and position, seek, stop, close. Positions and
// lengths are milliseconds. The synthesiser is FluidSynth with a General
// MIDI SoundFont; the events are timed by the frames rendered, so playing
// live on the audio output and rendering offline run the same code.
//
// Threads: every method but Mix belongs to one owner thread (the player's
// window). The owner hands each change (open, play, stop, seek, close) to
// the audio thread as a new immutable command behind one atomic pointer;
// the audio thread takes it up at its next block, fades out what sounds
// (5 ms) when the change interrupts sound, and reports back position, the
// applied change and the end through atomics. Nothing of ours on the audio
// thread waits, locks or allocates (Debian's FluidSynth, built with OpenMP,
// has its runtime allocate a one-thread team per render call); the owner
// frees songs and commands only once no block that could see them runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "platform/audio_source.h"
#include "platform/midi_song.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace tonbo {

// The synthesiser's output level, FluidSynth's own default: what fluidsynth
// renders from the same file and SoundFont, with headroom for dense songs.
inline constexpr float kDefaultSynthGain = 0.2f;

class Sequencer final : public AudioSource {
 public:
  // `soundFontSetting`: the caller's SoundFont path, first in the search
  // order (empty: none). `gain`: the synthesiser's output level.
  // `synthThreads`: the threads FluidSynth renders its voices on; live it is
  // one, as the audio thread must never wait for another, while an
  // offline render may take the CPUs it has (the output is the same).
  explicit Sequencer(int rate, std::string soundFontSetting = {}, float gain = kDefaultSynthGain, int synthThreads = 1);
  // Detach the sequencer from any live output first.
  ~Sequencer() override;
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Finds and loads the SoundFont; the first Open does it when not done
  // before. Loading a large font takes a while: do it early, or in the
  // background. While a background load runs, this waits for it and
  // returns what it found.
  IoResult LoadSoundFont();
  // Starts loading the SoundFont on a thread of its own, unless it is
  // loaded or loading; LoadSoundFont (and so the first Open) then waits for
  // that thread. Nothing else of the sequencer may be used from another
  // thread meanwhile.
  void LoadSoundFontInBackground();

  // Opens a MIDI file (closing the one open), stopped at position 0.
  IoResult Open(const std::string& path);
  // The same for a MIDI file's bytes.
  IoResult OpenBytes(std::span<const uint8_t> midi);
  // Plays from the current position. Reaching the melody's end raises the
  // completion notice once (TakeCompletion); a Stop, Seek, Close or Open
  // before that cancels it.
  IoResult Play();
  // Stops and keeps the position; returns once the audio thread has taken
  // the stop up, so that PositionMs() is where the sound stopped.
  void Stop();
  // Moves the position, 0..LengthMs(); a position past the end is the end.
  // While playing, stops first.
  IoResult Seek(int64_t ms);
  void Close();

  bool IsOpen() const { return open_; }
  bool IsPlaying() const { return playing_; }
  int64_t LengthMs() const;
  int64_t PositionMs() const;

  // True once after the melody played to its end (then the sequencer is
  // stopped at the end). The voices may still be sounding out.
  bool TakeCompletion();
  // Called on a thread of the sequencer's when the end is reached, so that
  // the owner can come and TakeCompletion() on its own thread.
  void SetCompletionWake(std::function<void()> wake);

  // Voices still sounding (the release of the last notes goes on after the end).
  int ActiveVoices() const { return voices_.load(std::memory_order_relaxed); }
  int rate() const { return rate_; }

  void Mix(float* out, int frames) noexcept override;
  void OnAttach(bool live) override { live_.store(live); }
  bool Idle() const noexcept override;

  // The last warning or error the synthesiser logged (its log never reaches the terminal).
  std::string LastSynthMessage() const;

 private:
  enum class Transport : uint8_t { Closed, Stopped, Playing };
  struct Command {
    uint64_t serial = 0;
    const MidiSong* song = nullptr;
    Transport transport = Transport::Closed;
    int64_t frame = 0;  // where to stop or start
    // A stop of the play with this serial: it stops where that play has
    // got to, or at `frame` (where it was to start) if it never began.
    uint64_t stops = 0;
  };
  struct Retired {
    std::unique_ptr<const Command> command;
    std::unique_ptr<const MidiSong> song;
    uint64_t epoch = 0;
    uint64_t serial = 0;  // the command that replaced it
  };
  struct SynthLog {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    char text[256] = {};
  };

  IoResult LoadSoundFontNow();

  // Owner thread.
  uint64_t Publish(Transport transport, int64_t frame, uint64_t stops = 0);
  void Retire(std::unique_ptr<const Command> command, std::unique_ptr<const MidiSong> song, uint64_t serial);
  void Reclaim(bool all = false);
  int64_t PositionFrames() const;
  int64_t FramesToMs(int64_t frames) const;
  int64_t MsToFrames(int64_t ms) const;
  static void Log(int level, const char* message, void* data);
  void RunNotifier(uint32_t seen);

  // Audio thread.
  bool Sounding() const noexcept;
  void Apply(const Command& c) noexcept;
  void Dispatch(const MidiEvent& e) noexcept;
  void End() noexcept;
  // Adds FluidSynth's next frames; fadeAt >= 0: frames into the fade-out.
  void Render(float* out, int frames, int fadeAt) noexcept;

  const int rate_;
  const std::string soundFontSetting_;
  const float gain_;
  const int synthThreads_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  mutable SynthLog log_;
  std::thread loader_;
  IoResult loaded_;  // what the background load found, once loader_ has ended

  std::atomic<fluid_synth_t*> liveSynth_{nullptr};
  std::atomic<const Command*> command_{nullptr};
  std::atomic<uint64_t> epoch_{0};  // odd while a block renders
  std::atomic<bool> live_{false};
  std::atomic<uint64_t> applied_{0};
  std::atomic<int64_t> position_{0};
  std::atomic<uint64_t> ended_{0};
  std::atomic<int> voices_{0};
  std::atomic<uint32_t> wakes_{0};

  // Owner thread.
  std::unique_ptr<const Command> current_;
  std::unique_ptr<const MidiSong> song_;
  std::vector<Retired> retired_;
  uint64_t serial_ = 0;
  uint64_t playSerial_ = 0;
  bool open_ = false;
  bool playing_ = false;
  int64_t stoppedFrame_ = 0;
  std::mutex wakeMutex_;  // the wake callback, between the owner and the notifier only
  std::function<void()> wake_;
  std::thread notifier_;
  std::atomic<bool> stopNotifier_{false};

  // Audio thread.
  uint64_t aSerial_ = 0;
  const MidiSong* aSong_ = nullptr;
  Transport aTransport_ = Transport::Closed;
  bool aEnded_ = false;
  int64_t aCursor_ = 0;
  std::size_t aNext_ = 0;
  int fading_ = -1;  // frames into the fade-out, -1 when none
  bool quiet_ = true;
  uint64_t synthFrames_ = 0;
  std::vector<float> scratch_;
};

}  // namespace tonbo
