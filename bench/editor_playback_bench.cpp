// How closely the editor's playback keeps time: the playback state machine
// on the precise timer and a real Qt event loop, sounding through the real
// note-sound operation on a tone voice on the audio output. The output's
// own sample clock is recorded (every frame, and the time each block was
// rendered); afterwards each note's start is found in the sound (the frame
// where the new tone takes over, or where silence begins or ends) and set
// against its ideal start on that clock: the first step's deadline plus the
// sum of the delays before the note.
//
// The plain runs drive the state machine with a stand-in score window that
// redraws its whole page on every refresh and a piano that only sounds; the
// "window" runs play the part in the editor's main window with its own
// score and piano; the "from_each_step" runs count each delay from the step
// that sets it instead of from the previous deadline, for comparison.
//
// Target: every note within one audio block plus half a period of the tone
// that was sounding (it hands over at a zero crossing) of its ideal start,
// and no drift: the last notes as close as the first.
//
// Counters (milliseconds): error_* of the heard start against the ideal
// start (first, last, min, mean, p99, max), over_target (notes outside
// block + half a period), drift (mean error of the last 20 notes minus that
// of the first 20), timer_late_p99/max (expiry after its deadline, stand-in
// runs), restarts (steps later than their own note, after which the count
// starts again from then: every later note is shifted by that stall),
// output_late_max (the longest the output was late with a block), missing
// (changes not found in the sound). PLAYBACK_NOTES=DIR writes every
// note of each run as CSV into DIR. Runs in real time (a 2048-note part
// takes three minutes); with no sound device the output's silent clock
// keeps the time:
//
//   QT_QPA_PLATFORM=offscreen build/bench/editor_playback_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/editor_part.h"
#include "editor/editor_state.h"
#include "editor/main_window.h"
#include "editor/menu_table.h"
#include "editor/playback.h"
#include "editor/precise_timer.h"
#include "editor/score_window.h"
#include "platform/audio_output.h"
#include "platform/tone_voice.h"
#include "widgets/fonts.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_playback_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct PartNote {
  int pitch;
  int code;
};

// Rests and ties among notes that always change pitch by 7 or 41 semitones
// (so that every change can be told in the sound), with lengths from `codes`.
std::vector<PartNote> MakePart(int count, std::span<const int> codes) {
  std::vector<PartNote> part;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    int pitch;
    if (i % 11 == 10)
      pitch = 0;
    else if (i % 17 == 16)
      pitch = 1;
    else
      pitch = 60 + (7 * k++) % 48;
    part.push_back({pitch, codes[std::size_t(i) % codes.size()]});
  }
  return part;
}

// The output's sample clock: every frame the voice rendered and when each
// block was rendered.
class Recorder final : public AudioSource {
 public:
  Recorder(ToneVoice& voice, std::size_t frames) : voice_(voice), left_(frames), blocks_(frames / 32 + 64) {}

  void Mix(float* out, int frames) noexcept override {
    const int64_t now = NowNs();
    for (int done = 0; done < frames;) {
      const int n = std::min(frames - done, kScratchFrames);
      std::fill(scratch_.begin(), scratch_.begin() + 2 * n, 0.0f);
      voice_.Mix(scratch_.data(), n);
      for (int i = 0; i < 2 * n; ++i) out[2 * done + i] += scratch_[std::size_t(i)];
      if (at_ + std::size_t(n) <= left_.size() && count_ < blocks_.size()) {
        blocks_[count_++] = {at_, now + int64_t(1e9 * done / rate)};
        for (int f = 0; f < n; ++f) left_[at_ + std::size_t(f)] = scratch_[std::size_t(2 * f)];
        at_ += std::size_t(n);
      }
      done += n;
    }
  }

  // After the recorder has been detached.
  std::size_t Frames() const { return at_; }
  const std::vector<float>& Left() const { return left_; }
  // The frame that sounded at `ns` on the steady clock: within the block
  // rendered last before it, and no later than the start of the next one
  // (a time while the output was late to render belongs to the next block).
  double FrameAt(int64_t ns) const {
    const auto end = blocks_.begin() + std::ptrdiff_t(count_);
    auto b = std::upper_bound(blocks_.begin(), end, ns, [](int64_t t, const Block& x) { return t < x.ns; });
    if (b == blocks_.begin()) return 0;
    const double next = b == end ? double(at_) : double(b->frame);
    --b;
    return std::min(next, double(b->frame) + double(ns - b->ns) * rate / 1e9);
  }
  // The longest the output took between two blocks beyond their length, ms.
  double LatestBlockMs() const {
    double late = 0;
    for (std::size_t i = 1; i < count_; ++i) {
      const double length = double(blocks_[i].frame - blocks_[i - 1].frame) * 1e3 / rate;
      late = std::max(late, double(blocks_[i].ns - blocks_[i - 1].ns) / 1e6 - length);
    }
    return late;
  }

  int rate = 48000;

 private:
  static constexpr int kScratchFrames = 4096;
  struct Block {
    std::size_t frame;
    int64_t ns;
  };
  ToneVoice& voice_;
  std::vector<float> left_;
  std::vector<Block> blocks_;
  std::vector<float> scratch_ = std::vector<float>(2 * kScratchFrames);
  std::size_t at_ = 0;
  std::size_t count_ = 0;
};

// A score window of 32 × 48 cells that follows the caret a page at a time
// and redraws the whole page at once on every refresh.
class ScoreView final : public PlaybackScore, public QWidget {
 public:
  explicit ScoreView(std::vector<PartNote>& notes) : notes_(notes) { resize(640, 480); }

  int NoteCount() const override { return int(notes_.size()); }
  int CursorIndex() const override { return cursor_; }
  void SetCursorIndex(int index) override { cursor_ = index; }
  int PitchAt(int index) const override { return notes_[std::size_t(index)].pitch; }
  int LengthCodeAt(int index) const override { return notes_[std::size_t(index)].code; }
  void SetLengthCodeAt(int index, int code) override { notes_[std::size_t(index)].code = code; }
  void ClearSelection() override {}
  void ScoreFollow() override {
    const int row = cursor_ / kColumns;
    if (row < top_ || row >= top_ + kRows) top_ = row;
    repaint();
  }
  void ScoreRefresh(bool) override { repaint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int i = (top_ + r) * kColumns + c;
        if (i >= NoteCount()) return;
        const QRect cell(32 * c, 48 * r, 32, 48);
        const int pitch = notes_[std::size_t(i)].pitch;
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.drawText(cell.adjusted(2, 20, 0, 0), pitch == 0 ? "R" : pitch == 1 ? "~" : kNames[pitch % 12]);
        if (i == cursor_) p.fillRect(32 * c, 48 * r, 2, 48, Qt::black);
      }
  }

 private:
  static constexpr int kColumns = 20;
  static constexpr int kRows = 10;
  std::vector<PartNote>& notes_;
  int cursor_ = 0;
  int top_ = 0;
};

// The output, the tone voice with the editor's note sounds, and the
// recorder of the output's clock; every note-sound call is timed.
struct SoundRig {
  explicit SoundRig(int64_t lengthMs) : voice(Open(out)), sounds(voice) {
    recorder = std::make_unique<Recorder>(voice, std::size_t((lengthMs + 3000) * out.Rate() / 1000));
    recorder->rate = out.Rate();
    connection = out.Attach(*recorder);
    calls.reserve(8192);
  }
  static int Open(AudioOutput& output) {
    output.Open({.frames = 128, .rate = 48000});
    return output.Rate();
  }
  void NoteSound(int pitch) {
    sounds.NoteSound(pitch);
    calls.push_back(NowNs());
  }
  // Lets the last notes sound out, then stops recording.
  void Finish() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    connection.Reset();
  }

  AudioOutput out;
  ToneVoice voice;
  NoteSounds sounds;
  std::unique_ptr<Recorder> recorder;
  AudioOutput::Connection connection;
  std::vector<int64_t> calls;  // when each note-sound call was made
};

class Keys final : public PlaybackPiano {
 public:
  explicit Keys(SoundRig& rig) : rig_(rig) {}
  void PianoPlayKey(int pitch) override { rig_.NoteSound(pitch); }
  void PianoMarkKey() override {}
  void SetPianoEnabled(bool) override {}
  void StopSound() override { rig_.voice.Stop(); }

 private:
  SoundRig& rig_;
};

class Settings final : public PlaybackSettings {
 public:
  explicit Settings(int t) : tempo(t) {}
  int EditorTempo() const override { return tempo; }
  bool LoopPlay() const override { return false; }
  int tempo;
};

// The precise timer, and how late each expiry came.
class MeasuredTimer final : public PlaybackTimer {
 public:
  explicit MeasuredTimer(std::function<void()> expired)
      : timer_([this, expired = std::move(expired)] {
          late.push_back(double(NowNs() - deadlineMs_ * 1000000) / 1e6);
          expired();
        }) {}
  void StartAt(int64_t deadlineMs) override {
    deadlineMs_ = deadlineMs;
    deadlines.push_back(deadlineMs);
    timer_.StartAt(deadlineMs);
  }
  void Cancel() override { timer_.Cancel(); }
  std::vector<double> late;
  std::vector<int64_t> deadlines;  // as given, the first from Play

 private:
  int64_t deadlineMs_ = 0;
  PreciseTimer timer_;
};

// Each delay counted from the step that sets it: the deadline is ignored
// and the note's own delay taken from now, to the nearest millisecond (so
// that rounding neither adds nor hides lateness on average).
class FromEachStepTimer final : public PlaybackTimer {
 public:
  FromEachStepTimer(PlaybackTimer& timer, const PlaybackScore& score, const Settings& settings)
      : timer_(timer), score_(score), settings_(settings) {}
  void StartAt(int64_t) override {
    const int64_t delay = first_ ? Playback::kFirstStepMs
                                 : PlayDelayMs(score_.LengthCodeAt(score_.CursorIndex()), settings_.EditorTempo());
    first_ = false;
    timer_.StartAt((NowNs() + 500000) / 1000000 + delay);
  }
  void Cancel() override { timer_.Cancel(); }

 private:
  PlaybackTimer& timer_;
  const PlaybackScore& score_;
  const Settings& settings_;
  bool first_ = true;
};

class NoDeferral final : public PlaybackDeferral {
 public:
  void Post(std::function<void()>) override {}
};

double HalfPeriodFrames(int pitch, int rate) { return rate / (2 * 440.0 * std::pow(2.0, (pitch - 69) / 12.0)); }
bool Sounds(int pitch) { return pitch >= 60 && pitch <= 115; }

// Zero crossings of x in [from, to), interpolated between frames.
std::vector<double> Crossings(const std::vector<float>& x, std::size_t from, std::size_t to) {
  std::vector<double> c;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < x.size(); ++i) {
    const float a = x[i - 1], b = x[i];
    if ((a < 0 && b >= 0) || (a > 0 && b <= 0)) c.push_back(double(i - 1) + double(a / (a - b)));
  }
  return c;
}

// Where the sound changes from `before` to `after` (pitches; 0 silence) at
// or after frame `from`, or -1.
double FindChange(const std::vector<float>& x, std::size_t from, std::size_t to, int before, int after, int rate) {
  to = std::min(to, x.size());
  if (!Sounds(after)) {
    for (std::size_t f = from; f + 32 <= to; ++f)
      if (std::all_of(x.begin() + std::ptrdiff_t(f), x.begin() + std::ptrdiff_t(f + 32),
                      [](float v) { return v == 0; }))
        return double(f);
    return -1;
  }
  if (!Sounds(before)) {
    for (std::size_t f = from; f < to; ++f)
      if (x[f] != 0) return double(f);
    return -1;
  }
  // The tone hands over at one of its zero crossings: the first crossing
  // after which the half periods are the new tone's.
  const double a = HalfPeriodFrames(before, rate), b = HalfPeriodFrames(after, rate);
  const auto isNew = [&](double d) { return std::fabs(std::log(d / b)) < std::fabs(std::log(d / a)); };
  const std::size_t back = std::size_t(std::min<double>(double(from), 3 * a));
  const std::vector<double> c = Crossings(x, from - back, to);
  for (std::size_t j = 1; j + 2 < c.size(); ++j)
    if (c[j] >= double(from) - a && !isNew(c[j] - c[j - 1]) && isNew(c[j + 1] - c[j]) && isNew(c[j + 2] - c[j + 1]))
      return c[j];
  return -1;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

double Mean(std::span<const double> v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

// One change of sound: a note, or the silence of a rest, starting.
struct NoteStart {
  int note;
  int64_t idealMs;  // after the first note's ideal start
  double playedMs;  // when the step played the key, after the ideal start
  double errorMs;   // when it was heard, after the ideal start; NaN when not found
  double targetMs;  // one block plus half a period of the tone that was sounding
};

// Every change of sound in the part, found in what the output rendered.
std::vector<NoteStart> FindNoteStarts(const std::vector<PartNote>& part, int tempo, int64_t firstMs,
                                      const Recorder& recorder, const std::vector<int64_t>& calls, int blockFrames) {
  const std::vector<float>& x = recorder.Left();
  const int rate = recorder.rate;
  const double perMs = rate / 1000.0;
  std::vector<NoteStart> starts;
  int sounding = 0;
  double searchFrom = 0, lastError = 0;
  int64_t ideal = firstMs;
  std::size_t call = 0;
  for (int i = 0; i < int(part.size()); ++i) {
    const PartNote n = part[std::size_t(i)];
    const double played = n.pitch == 1 || call >= calls.size() ? 0 : double(calls[call++] - ideal * 1000000) / 1e6;
    const int now = n.pitch == 1 ? sounding : Sounds(n.pitch) ? n.pitch : 0;
    if (now != sounding) {
      // From its ideal start, or from as late as the note before it was
      // heard when that is earlier (a run that drifts).
      const double idealFrame = recorder.FrameAt(ideal * 1000000);
      const double expected = idealFrame + lastError * perMs;
      const double from = std::max(searchFrom, std::min(idealFrame, expected) - 3 * perMs);
      const double to = std::max(idealFrame, expected) + 60 * perMs;
      const double heard = FindChange(x, std::size_t(from), std::size_t(to), sounding, now, rate);
      const double target = (blockFrames + (Sounds(sounding) ? HalfPeriodFrames(sounding, rate) : 0)) / perMs;
      const double error = heard < 0 ? NAN : (heard - idealFrame) / perMs;
      starts.push_back({i, ideal - firstMs, played, error, target});
      if (heard >= 0) {
        searchFrom = heard + 1;
        lastError = error;
      }
      sounding = now;
    }
    ideal += PlayDelayMs(n.code, tempo);
  }
  return starts;
}

void WriteNoteStarts(const std::string& path, const std::vector<NoteStart>& starts, const std::vector<PartNote>& part) {
  std::ofstream csv(path);
  csv << "note,pitch,code,ideal_ms,played_ms,error_ms,target_ms\n";
  for (const NoteStart& s : starts) {
    const PartNote n = part[std::size_t(s.note)];
    csv << s.note << ',' << n.pitch << ',' << n.code << ',' << s.idealMs << ',' << s.playedMs << ',';
    if (!std::isnan(s.errorMs)) csv << s.errorMs;
    csv << ',' << s.targetMs << '\n';
  }
}

void Report(benchmark::State& state, const std::vector<NoteStart>& starts) {
  std::vector<double> errors;
  int over = 0;
  for (const NoteStart& s : starts) {
    if (std::isnan(s.errorMs)) continue;
    errors.push_back(s.errorMs);
    if (s.errorMs < 0 || s.errorMs > s.targetMs) ++over;
  }
  if (errors.size() < 40) {
    state.SkipWithError("too few note starts found in the sound");
    return;
  }
  const std::span<const double> all(errors);
  state.counters["notes"] = double(errors.size());
  state.counters["missing"] = double(starts.size() - errors.size());
  state.counters["error_first"] = errors.front();
  state.counters["error_last"] = errors.back();
  state.counters["error_min"] = Percentile(errors, 0);
  state.counters["error_mean"] = Mean(all);
  state.counters["error_p99"] = Percentile(errors, 0.99);
  state.counters["error_max"] = Percentile(errors, 1);
  state.counters["over_target"] = over;
  state.counters["drift"] = Mean(all.last(20)) - Mean(all.first(20));
}

int64_t PartMs(const std::vector<PartNote>& part, int tempo) {
  int64_t ms = Playback::kFirstStepMs;
  for (const PartNote& n : part) ms += PlayDelayMs(n.code, tempo);
  return ms;
}

// How often a step came later than its own note's length and the count
// started again from then: where a deadline is not the previous one plus
// the note's delay.
int Restarts(const std::vector<int64_t>& deadlines, const std::vector<PartNote>& part, int tempo) {
  int restarts = 0;
  for (std::size_t k = 0; k + 1 < deadlines.size() && k < part.size(); ++k)
    if (deadlines[k + 1] - deadlines[k] != PlayDelayMs(part[k].code, tempo)) ++restarts;
  return restarts;
}

// Runs the event loop until `idle` says the playing is over.
void RunUntilIdle(const std::function<bool()>& idle) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (idle()) loop.quit();
  });
  poll.start(20);
  loop.exec();
}

// Finds the note starts in what was recorded and reports them.
void Measure(benchmark::State& state, const char* name, const std::vector<PartNote>& part, int tempo, int64_t firstMs,
             SoundRig& rig) {
  rig.Finish();
  const std::vector<NoteStart> starts = FindNoteStarts(part, tempo, firstMs, *rig.recorder, rig.calls,
                                                       rig.out.BufferFrames());
  if (const char* dir = std::getenv("PLAYBACK_NOTES"))
    WriteNoteStarts(std::string(dir) + "/" + name + ".csv", starts, part);
  Report(state, starts);
  state.counters["output_late_max"] = rig.recorder->LatestBlockMs();
  state.counters["block"] = 1000.0 * rig.out.BufferFrames() / rig.out.Rate();
  state.SetLabel(rig.out.Status());
}

// The state machine with stand-ins for the score and the piano.
void Playing(benchmark::State& state, const char* name, int notes, int tempo, std::vector<int> codes,
             bool fromEachStep) {
  App();
  std::vector<PartNote> part = MakePart(notes, codes);
  SoundRig rig(PartMs(part, tempo));

  // Shown and drawn once, as the editor's score is before Play.
  ScoreView score(part);
  score.show();
  score.repaint();
  QCoreApplication::processEvents();
  Keys keys(rig);
  Settings settings(tempo);
  SteadyClock clock;
  NoDeferral deferral;
  Playback* playback = nullptr;
  MeasuredTimer precise([&] { playback->OnTimer(); });
  FromEachStepTimer fromStep(precise, score, settings);
  PlaybackTimer& timer = fromEachStep ? static_cast<PlaybackTimer&>(fromStep) : precise;
  int playState = 0;
  Playback machine(score, keys, settings, clock, timer, deferral, playState);
  playback = &machine;

  for (auto _ : state) {
    const int64_t began = NowNs();
    machine.Play();
    const int64_t first = machine.Deadline();
    RunUntilIdle([&] { return playState == kIdle; });
    state.SetIterationTime(double(NowNs() - began) / 1e9);
    Measure(state, name, part, tempo, first, rig);
    state.counters["timer_late_p99"] = Percentile(precise.late, 0.99);
    state.counters["timer_late_max"] = Percentile(precise.late, 1);
    if (!fromEachStep) state.counters["restarts"] = Restarts(precise.deadlines, part, tempo);
  }
}

// The editor's main window with its score and piano, played with its Play
// command; the part is the window's own.
void PlayingInTheWindow(benchmark::State& state, const char* name, int notes, int tempo, std::vector<int> codes) {
  App();
  InstallFontSubstitutes();
  std::vector<PartNote> part = MakePart(notes, codes);
  SoundRig rig(PartMs(part, tempo));
  TOKIWA window([&rig](int pitch) { rig.NoteSound(pitch); });
  EditorPart& p = window.score()->editor().part();
  for (std::size_t i = 0; i < part.size(); ++i) {
    p.EditorPitches[0][i] = uint16_t(part[i].pitch);
    p.EditorLengths[0][i] = uint16_t(part[i].code);
  }
  p.PartNoteCount[0] = notes;
  p.EditorTempo = tempo;
  window.show();
  window.score()->ScoreRefresh(true);
  QCoreApplication::processEvents();

  for (auto _ : state) {
    // Play at the start of a millisecond, so that its first deadline is
    // that millisecond plus the first step's delay.
    const SteadyClock clock;
    const int64_t ms = clock.NowMs();
    while (clock.NowMs() == ms) {
    }
    const int64_t began = clock.NowMs();
    window.Command(command::kPlay);
    if (clock.NowMs() != began) state.counters["first_deadline_unsure"] = 1;
    RunUntilIdle([&] { return window.state().PlayState == kIdle; });
    state.SetIterationTime(double(clock.NowMs() - began) / 1e3);
    Measure(state, name, part, tempo, began + Playback::kFirstStepMs, rig);
  }
}

// Mixed lengths from the whole note to the sixty-fourth, most of them short.
const std::vector<int> kMixed{10, 9, 13, 8, 12, 10, 7, 11, 10, 5, 6, 9, 10, 4, 3, 10, 8, 13, 2, 1};
// Sixteenths and shorter with a few eighths: every redraw rule, and quick.
const std::vector<int> kShort{10, 9, 13, 8, 10, 12, 9, 10, 7, 13, 10, 8};

// Each case played once, timed by what the output recorded.
void OnePlaying(benchmark::internal::Benchmark* b) { b->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond); }

BENCHMARK_CAPTURE(Playing, tempo240_200_notes, "tempo240_200_notes", 200, 240, kMixed, false)->Apply(OnePlaying);
BENCHMARK_CAPTURE(Playing, tempo240_200_notes_from_each_step, "tempo240_200_notes_from_each_step", 200, 240, kMixed,
                  true)
    ->Apply(OnePlaying);
BENCHMARK_CAPTURE(PlayingInTheWindow, tempo240_200_notes_window, "tempo240_200_notes_window", 200, 240, kMixed)
    ->Apply(OnePlaying);
BENCHMARK_CAPTURE(Playing, tempo120_2048_notes, "tempo120_2048_notes", 2048, 120, kShort, false)->Apply(OnePlaying);
BENCHMARK_CAPTURE(PlayingInTheWindow, tempo120_2048_notes_window, "tempo120_2048_notes_window", 2048, 120, kShort)
    ->Apply(OnePlaying);
BENCHMARK_CAPTURE(Playing, tempo120_2048_notes_from_each_step, "tempo120_2048_notes_from_each_step", 2048, 120, kShort,
                  true)
    ->Apply(OnePlaying);

}  // namespace
}  // namespace tonbo
