#include "platform/sequencer.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/system_reasons.h"
#include "platform/soundfont.h"

namespace tonbo {
namespace {

constexpr int kChunk = 512;      // frames rendered at a time
constexpr int kSynthBlock = 64;  // FluidSynth renders in blocks of this size
constexpr float kSilence = 1e-6f;
constexpr double kPi = 3.14159265358979323846;

// With no sequencer listening, the synthesiser's messages go nowhere.
void DropLog(int, const char*, void*) {}

// FluidSynth's DLS loader reports through GLib's log: while a font loads,
// that goes to the same place as FluidSynth's own messages.
void GlibToSynthLog(const gchar*, GLogLevelFlags level, const gchar* message, gpointer data) {
  const int fluidLevel = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) ? FLUID_ERR
                         : (level & G_LOG_LEVEL_WARNING)                      ? FLUID_WARN
                                                                              : FLUID_INFO;
  fluid_log(fluidLevel, "%s", message);
  (void)data;
}

// A SoundFont 2 file begins with a RIFF chunk of form "sfbk".
bool LooksLikeSoundFont(const std::string& path) {
  uint8_t head[12] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

// FluidSynth built with OpenMP (Debian's is) loads a SoundFont's samples on
// a team of threads as large as the machine, which then spin waiting for
// more work: on 15 CPUs 250-350 ms of CPU for a load that one thread does
// as fast (15 ms, TimGM6mb). The team of the thread that loads is made
// one thread; without OpenMP there is nothing to set.
void LoadOnThisThreadAlone() {
  using SetThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetThreads>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

void SetLogHandler(fluid_log_function_t fn, void* data) {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, fn, data);
}

}  // namespace

Sequencer::Sequencer(int rate, std::string soundFontSetting, float gain, int synthThreads)
    : rate_(rate > 0 ? rate : 48000),
      soundFontSetting_(std::move(soundFontSetting)),
      gain_(gain),
      synthThreads_(std::max(1, synthThreads)),
      scratch_(2 * kChunk) {
  SetLogHandler(&Sequencer::Log, &log_);
}

Sequencer::~Sequencer() {
  if (loader_.joinable()) loader_.join();
  if (notifier_.joinable()) {
    stopNotifier_ = true;
    wakes_.fetch_add(1);
    wakes_.notify_all();
    notifier_.join();
  }
  liveSynth_.store(nullptr);
  command_.store(nullptr);
  Reclaim(true);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  SetLogHandler(&DropLog, nullptr);
}

void Sequencer::Log(int level, const char* message, void* data) {
  // Only what explains a failure is kept; this may run on the audio thread,
  // so it never waits: a message arriving while another is copied is dropped.
  if (!data || !message || level > FLUID_WARN) return;
  auto* log = static_cast<SynthLog*>(data);
  if (log->busy.test_and_set(std::memory_order_acquire)) return;
  std::strncpy(log->text, message, sizeof log->text - 1);
  log->text[sizeof log->text - 1] = 0;
  log->busy.clear(std::memory_order_release);
}

std::string Sequencer::LastSynthMessage() const {
  SynthLog& log = log_;
  while (log.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  std::string text = log.text;
  log.busy.clear(std::memory_order_release);
  return text;
}

IoResult Sequencer::LoadSoundFont() {
  if (loader_.joinable()) {
    loader_.join();
    if (!loaded_) return loaded_;
  }
  return LoadSoundFontNow();
}

void Sequencer::LoadSoundFontInBackground() {
  if (synth_ || loader_.joinable()) return;
  loader_ = std::thread([this] { loaded_ = LoadSoundFontNow(); });
}

IoResult Sequencer::LoadSoundFontNow() {
  if (synth_) return {};
  std::string why;
  const std::optional<std::string> path = FindSoundFont(soundFontSetting_, &why);
  if (!path) return IoResult::Failure(why);
  if (!LooksLikeSoundFont(*path))
    return IoResult::Failure("cannot load the SoundFont " + *path + ": not a SoundFont 2 file");
  const GLogFunc glibLog = g_log_set_default_handler(&GlibToSynthLog, nullptr);
  struct RestoreGlibLog {
    GLogFunc old;
    ~RestoreGlibLog() { g_log_set_default_handler(old, nullptr); }
  } restore{glibLog};
  settings_ = new_fluid_settings();
  if (!settings_) return IoResult::Failure("the synthesiser cannot start");
  fluid_settings_setnum(settings_, "synth.sample-rate", double(rate_));
  // Only the audio thread (or the owner, rendering offline) drives the
  // synthesiser once it is handed over, so it needs no lock of its own.
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings_, "synth.cpu-cores", synthThreads_);
  fluid_settings_setint(settings_, "synth.lock-memory", 0);
  fluid_settings_setnum(settings_, "synth.gain", double(gain_));
  fluid_synth_t* synth = new_fluid_synth(settings_);
  if (!synth) {
    delete_fluid_settings(settings_);
    settings_ = nullptr;
    return IoResult::Failure("the synthesiser cannot start at " + std::to_string(rate_) + " Hz");
  }
  LoadOnThisThreadAlone();
  if (fluid_synth_sfload(synth, path->c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings_);
    settings_ = nullptr;
    const std::string detail = LastSynthMessage();
    return IoResult::Failure("cannot load the SoundFont " + *path + (detail.empty() ? "" : ": " + detail));
  }
  synth_ = synth;
  liveSynth_.store(synth_, std::memory_order_release);
  return {};
}

// ---------------------------------------------------------------- owner side

uint64_t Sequencer::Publish(Transport transport, int64_t frame, uint64_t stops) {
  auto command = std::make_unique<Command>();
  command->serial = ++serial_;
  command->song = transport == Transport::Closed ? nullptr : song_.get();
  command->transport = transport;
  command->frame = frame;
  command->stops = stops;
  command_.store(command.get());
  Wake();
  Retire(std::move(current_), nullptr, command->serial);
  current_ = std::move(command);
  Reclaim();
  return serial_;
}

void Sequencer::Retire(std::unique_ptr<const Command> command, std::unique_ptr<const MidiSong> song, uint64_t serial) {
  if (!command && !song) return;
  // Read after the new command is visible: a block that starts later sees
  // only the new one.
  retired_.push_back({std::move(command), std::move(song), epoch_.load(), serial});
}

void Sequencer::Reclaim(bool all) {
  const uint64_t epoch = epoch_.load();
  const uint64_t applied = applied_.load();
  const bool live = live_.load();
  std::erase_if(retired_, [&](const Retired& r) {
    if (all) return true;
    // No block that could have seen it still runs ...
    if ((r.epoch & 1) && epoch == r.epoch) return false;
    // ... and the audio thread has moved past the song it held.
    return !r.song || !live || applied >= r.serial;
  });
}

IoResult Sequencer::Open(const std::string& path) {
  if (IoResult r = LoadSoundFont(); !r) return r;
  const ReadResult read = ReadFile(path);
  if (read.status.problem == IoProblem::Empty) return IoResult::Failure("the file is empty");
  if (!read.status) return IoResult::Failure("cannot open the file: " + EnglishReason(read.status));
  return OpenBytes(read.bytes);
}

IoResult Sequencer::OpenBytes(std::span<const uint8_t> midi) {
  if (IoResult r = LoadSoundFont(); !r) return r;
  auto song = std::make_unique<MidiSong>();
  if (std::string error = ParseMidiSong(midi, rate_, *song); !error.empty()) return IoResult::Failure(error);
  Close();
  song_ = std::move(song);
  open_ = true;
  playing_ = false;
  stoppedFrame_ = 0;
  Publish(Transport::Stopped, 0);
  return {};
}

IoResult Sequencer::Play() {
  if (!open_) return IoResult::Failure("no MIDI file is open");
  if (playing_) return {};
  playSerial_ = Publish(Transport::Playing, stoppedFrame_);
  playing_ = true;
  return {};
}

void Sequencer::Stop() {
  if (!playing_) return;
  const uint64_t serial = Publish(Transport::Stopped, stoppedFrame_, playSerial_);
  playing_ = false;
  // Like a stop that waits: the position is where the sound stopped. Live,
  // the audio thread takes the stop up within a block and a fade; offline
  // the next block takes it up at the position already reported.
  if (live_.load()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (applied_.load() < serial && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  // A play the audio thread never took up stays where it was to start.
  if (applied_.load() >= playSerial_) stoppedFrame_ = std::min(position_.load(), song_->lengthFrames);
}

IoResult Sequencer::Seek(int64_t ms) {
  if (!open_) return IoResult::Failure("no MIDI file is open");
  Stop();
  stoppedFrame_ = MsToFrames(std::clamp<int64_t>(ms, 0, song_->lengthMs));
  Publish(Transport::Stopped, stoppedFrame_);
  return {};
}

void Sequencer::Close() {
  if (!open_) return;
  open_ = false;
  playing_ = false;
  stoppedFrame_ = 0;
  const uint64_t serial = Publish(Transport::Closed, 0);
  Retire(nullptr, std::move(song_), serial);
  Reclaim();
}

int64_t Sequencer::LengthMs() const { return open_ ? song_->lengthMs : 0; }

int64_t Sequencer::PositionFrames() const {
  if (!open_) return 0;
  if (!playing_ || applied_.load() < playSerial_) return stoppedFrame_;
  return std::min(position_.load(), song_->lengthFrames);
}

int64_t Sequencer::PositionMs() const { return FramesToMs(PositionFrames()); }

int64_t Sequencer::FramesToMs(int64_t frames) const {
  if (!open_) return 0;
  if (frames >= song_->lengthFrames) return song_->lengthMs;
  return std::min(frames * 1000 / rate_, song_->lengthMs);
}

int64_t Sequencer::MsToFrames(int64_t ms) const {
  if (ms >= song_->lengthMs) return song_->lengthFrames;
  // Rounded up, so that the position read back is the one set.
  return std::min((ms * rate_ + 999) / 1000, song_->lengthFrames);
}

bool Sequencer::TakeCompletion() {
  if (!playing_ || ended_.load() != playSerial_) return false;
  playing_ = false;
  stoppedFrame_ = song_->lengthFrames;
  return true;
}

void Sequencer::SetCompletionWake(std::function<void()> wake) {
  {
    std::lock_guard lock(wakeMutex_);
    wake_ = std::move(wake);
  }
  // The count is taken here, not when the thread first runs: on a busy
  // machine it may first run after the destructor has already asked it to
  // stop, and it must not then wait for a wake that has been and gone.
  if (!notifier_.joinable()) notifier_ = std::thread([this, seen = wakes_.load()] { RunNotifier(seen); });
}

void Sequencer::RunNotifier(uint32_t seen) {
  for (;;) {
    if (stopNotifier_) return;
    wakes_.wait(seen);
    seen = wakes_.load();
    if (stopNotifier_) return;
    std::lock_guard lock(wakeMutex_);
    if (wake_) wake_();
  }
}

// ---------------------------------------------------------------- audio side

bool Sequencer::Idle() const noexcept {
  if (!liveSynth_.load(std::memory_order_acquire)) return true;
  const Command* command = command_.load();
  return fading_ < 0 && !Sounding() && (!command || command->serial == aSerial_);
}

bool Sequencer::Sounding() const noexcept { return (aTransport_ == Transport::Playing && !aEnded_) || !quiet_; }

void Sequencer::Apply(const Command& c) noexcept {
  // A stop of the play that is sounding keeps the position it has reached.
  const bool here = c.stops != 0 && c.stops == aSerial_;
  aSerial_ = c.serial;
  aSong_ = c.song;
  aEnded_ = false;
  if (c.transport == Transport::Playing && aSong_) {
    // From a clean synthesiser: controllers, programs and system exclusive
    // messages before the start are sent again, notes are not.
    fluid_synth_system_reset(liveSynth_.load(std::memory_order_relaxed));
    const std::vector<MidiEvent>& events = aSong_->events;
    const int64_t start = std::min(c.frame, aSong_->lengthFrames);
    std::size_t i = 0;
    for (; i < events.size() && events[i].frame < start; ++i) {
      const int kind = events[i].status & 0xF0;
      if (kind != 0x80 && kind != 0x90 && kind != 0xA0) Dispatch(events[i]);
    }
    aNext_ = i;
    aCursor_ = start;
    aTransport_ = Transport::Playing;
  } else {
    aTransport_ = aSong_ ? Transport::Stopped : Transport::Closed;
    if (!here) aCursor_ = aSong_ ? std::min(c.frame, aSong_->lengthFrames) : 0;
  }
  position_.store(aCursor_);
  applied_.store(aSerial_);
}

void Sequencer::Dispatch(const MidiEvent& e) noexcept {
  fluid_synth_t* synth = liveSynth_.load(std::memory_order_relaxed);
  const int ch = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, ch, e.data1); break;
    case 0x90:
      if (e.data2)
        fluid_synth_noteon(synth, ch, e.data1, e.data2);
      else
        fluid_synth_noteoff(synth, ch, e.data1);
      break;
    case 0xA0: fluid_synth_key_pressure(synth, ch, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(synth, ch, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(synth, ch, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, ch, e.data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, ch, e.data1 | e.data2 << 7); break;
    case 0xF0:
      if (e.sysexLength > 0)
        fluid_synth_sysex(synth, reinterpret_cast<const char*>(aSong_->sysex.data() + e.sysexOffset),
                          int(e.sysexLength), nullptr, nullptr, nullptr, 0);
      break;
    default: break;
  }
}

void Sequencer::End() noexcept {
  aEnded_ = true;
  aCursor_ = aSong_->lengthFrames;
  // Notes the file leaves hanging are released; the last ones sound out.
  fluid_synth_t* synth = liveSynth_.load(std::memory_order_relaxed);
  for (int ch = 0; ch < 16; ++ch) fluid_synth_cc(synth, ch, 64, 0);
  fluid_synth_all_notes_off(synth, -1);
  ended_.store(aSerial_);
  wakes_.fetch_add(1);
  wakes_.notify_all();
}

void Sequencer::Render(float* out, int frames, int fadeAt) noexcept {
  fluid_synth_t* synth = liveSynth_.load(std::memory_order_relaxed);
  float* s = scratch_.data();
  fluid_synth_write_float(synth, frames, s, 0, 2, s, 1, 2);
  synthFrames_ += uint64_t(frames);
  const int fadeFrames = rate_ / 200;
  float peak = 0;
  for (int f = 0; f < frames; ++f) {
    // A fade-out is a raised cosine: its slope starts and ends at zero.
    const float gain = fadeAt < 0 ? 1.0f : 0.5f * float(1.0 + std::cos(kPi * (fadeAt + f) / fadeFrames));
    peak = std::max(peak, std::max(std::fabs(s[2 * f]), std::fabs(s[2 * f + 1])));
    out[2 * f] += gain * s[2 * f];
    out[2 * f + 1] += gain * s[2 * f + 1];
  }
  quiet_ = peak < kSilence && voices_.load(std::memory_order_relaxed) == 0;
}

void Sequencer::Mix(float* out, int frames) noexcept {
  epoch_.fetch_add(1);
  if (liveSynth_.load(std::memory_order_acquire)) {
    const Command* command = command_.load();
    if (command && command->serial != aSerial_ && fading_ < 0) {
      if (Sounding())
        fading_ = 0;  // events stop here; the sound fades, then the command applies
      else
        Apply(*command);
    }
    const int fadeFrames = rate_ / 200;
    int done = 0;
    while (done < frames) {
      float* o = out + 2 * done;
      int n = std::min(frames - done, kChunk);
      if (fading_ >= 0) {
        n = std::min(n, fadeFrames - fading_);
        Render(o, n, fading_);
        fading_ += n;
        if (fading_ >= fadeFrames) {
          fading_ = -1;
          fluid_synth_t* synth = liveSynth_.load(std::memory_order_relaxed);
          fluid_synth_system_reset(synth);
          // What FluidSynth rendered of its current block before the reset
          // is thrown away, so nothing from before it is heard again.
          if (const int rest = int((kSynthBlock - synthFrames_ % kSynthBlock) % kSynthBlock); rest > 0) {
            float* s = scratch_.data();
            fluid_synth_write_float(synth, rest, s, 0, 2, s, 1, 2);
            synthFrames_ += uint64_t(rest);
          }
          quiet_ = true;
          if (const Command* latest = command_.load()) Apply(*latest);
        }
      } else if (aTransport_ == Transport::Playing && !aEnded_) {
        const std::vector<MidiEvent>& events = aSong_->events;
        while (aNext_ < events.size() && events[aNext_].frame <= aCursor_) Dispatch(events[aNext_++]);
        if (aCursor_ >= aSong_->lengthFrames) {
          End();
          continue;
        }
        const int64_t next = aNext_ < events.size() ? events[aNext_].frame : aSong_->lengthFrames;
        n = int(std::min<int64_t>(n, std::min(next, aSong_->lengthFrames) - aCursor_));
        Render(o, n, -1);
        aCursor_ += n;
      } else if (!quiet_) {
        Render(o, n, -1);  // release and reverb sounding out
      }
      done += n;
    }
    voices_.store(fluid_synth_get_active_voice_count(liveSynth_.load(std::memory_order_relaxed)),
                  std::memory_order_relaxed);
    position_.store(aCursor_);
  }
  epoch_.fetch_add(1);
}

}  // namespace tonbo
