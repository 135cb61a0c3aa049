// tonbo's sound commands: rendering a melody to a WAVE file, playing
// melodies on the (dummy) audio device, their errors and Ctrl+C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli/play_render.h"
#include "cli/whole_reading.h"
#include "platform/midi_song.h"
#include "platform/temp_file.h"
#include "platform/wave_file.h"
#include "tests/mld_fixtures.h"
#include "tests/platform_fixtures.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using testing::Smf;
using testing::Track;

class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value, 1);
  }
  ~Env() { had_ ? ::setenv(name_.c_str(), old_.c_str(), 1) : ::unsetenv(name_.c_str()); }

 private:
  std::string name_, old_;
  bool had_ = false;
};

class SoundCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
  }
  // A square-lead note of `quarters` quarters at 120, after a rest of `rest` ticks.
  std::string Melody(int quarters, uint32_t rest = 480) {
    files_.push_back(std::make_unique<TempFile>("commands", ".mid"));
    testing::WriteBytes(files_.back()->path(),
                        Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(rest, 69, uint32_t(480 * quarters)).End(0)}));
    return files_.back()->path();
  }
  // A quarter of a second, for playing in real time.
  std::string Short() {
    files_.push_back(std::make_unique<TempFile>("commands", ".mid"));
    testing::WriteBytes(files_.back()->path(), Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(0, 69, 240).End(0)}));
    return files_.back()->path();
  }
  std::string Scratch(const char* suffix) {
    files_.push_back(std::make_unique<TempFile>("commands", suffix));
    return files_.back()->path();
  }

  Env font_{"TONBO_SOUNDFONT", testing::kTimGM6mb};
  Env driver_{"SDL_AUDIODRIVER", "dummy"};
  Converter player_{Program::Player};
  const cli::ReadOptions read_;
  std::vector<std::unique_ptr<TempFile>> files_;
};

TEST_F(SoundCommands, RenderWritesTheMelodyAsA16BitStereoWave) {
  for (int rate : {44100, 22050}) {
    SCOPED_TRACE(rate);
    const std::string wav = Scratch(".wav");
    ASSERT_EQ(RunRender(player_, read_, Melody(2), wav, rate), 0);
    const std::vector<uint8_t> bytes = test_support::ReadFile(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes[22], 2);                                        // stereo
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16, rate);  // rate
    EXPECT_EQ(bytes[34], 16);                                       // bits
    // The melody (1500 ms) and the release of its note, then it stops.
    const std::size_t frames = (bytes.size() - 44) / 4;
    EXPECT_GE(frames, std::size_t(rate) * 3 / 2);
    EXPECT_LE(frames, std::size_t(rate) * 4);
    const std::optional<WaveData> w = ParseWave(bytes);
    ASSERT_TRUE(w);
    const std::size_t at = std::size_t(rate / 2);
    EXPECT_LT(testing::Peak(w->samples, 0, at), 1.0f / 32768);
    EXPECT_GT(testing::Peak(w->samples, at, at + std::size_t(rate / 10)), 0.02f);
  }
  // The player's settings apply: SilentTrack is set for the conversion.
  EXPECT_EQ(player_.state.SilentTrack, 1);
}

TEST_F(SoundCommands, RenderNamesTheFileAndTheReasonOfAFailure) {
  const std::string text = Scratch(".mid");
  testing::WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
  const std::string unknown = Scratch(".xyz");
  testing::WriteBytes(unknown, {1, 2, 3});
  struct Case {
    std::string input, output, message;
  };
  const std::string good = Melody(1);
  // clang-format off
  const Case cases[] = {
      {"/nonexistent/song.mid", Scratch(".wav"),
       "tonbo: cannot read /nonexistent/song.mid: No such file or directory\n"},
      {unknown, Scratch(".wav"), "tonbo: " + unknown + ": no melody format has the extension .xyz (--from names one)\n"},
      {text, Scratch(".wav"), "tonbo: " + text + ": not MIDI: \"MThd\" is nowhere in it\n"},
      {good, "/nonexistent/out.wav", "tonbo: cannot write /nonexistent/out.wav: No such file or directory\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunRender(player_, read_, c.input, c.output, 44100), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunRender(player_, read_, good, Scratch(".wav"), 1000), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonbo: " + good + ": the rate must be 8000..96000 Hz\n");
}

TEST_F(SoundCommands, RenderRefusesAWaveItCouldNotFinishBeforeWritingIt) {
  // 2^28 - 1 quarter notes of rest at 120 before the note: over four years.
  const std::string endless = Scratch(".mid");
  testing::WriteBytes(endless, Smf(0, 1, {Track().Note(0x0FFFFFFF, 60, 1).End(0)}));
  const std::string wav = Scratch(".wav");
  std::filesystem::remove(wav);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunRender(player_, read_, endless, wav, 8000), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("its WAV would pass the 4 GiB a WAV file can hold"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(wav));
}

TEST_F(SoundCommands, InfoGivesTheNotesAndLengthRenderPlays) {
  const std::string tempos = Scratch(".mid");
  testing::WriteBytes(tempos, Smf(1, 480,
                                  {Track().Tempo(0, 500000).Tempo(960, 250000).End(0),
                                   Track().Note(0, 60, 960).Note(0, 62, 1920).End(0)}));
  const std::string chords = Scratch(".mld");
  testing::WriteBytes(
      chords, mld_test::MldFile(1, {},
                                {test_support::Cat({mld_test::Meta(0, 0xC5, 90), mld_test::NoteEv(0, 0, 12, 200),
                                                    mld_test::NoteEv(0, 1, 16, 100), mld_test::NoteEv(0, 2, 19, 150),
                                                    mld_test::EndEv(200)})}));
  for (const std::string& path : {tempos, chords, std::string(TONBO_SOURCE_DIR) + "/examples/two_tracks.mml"}) {
    ASSERT_TRUE(cli::ReadMelody(player_, read_, path)) << path;
    MidiSong song;
    ASSERT_EQ(ParseMidiSong(player_.output(), 48000, song), "") << path;
    int64_t notes = 0;
    for (const MidiEvent& e : song.events) notes += (e.status & 0xF0) == 0x90 && e.data2 > 0;
    auto info = cli::MakeConverter(read_);
    cli::MelodyRead read;
    ASSERT_TRUE(cli::ReadMelody(*info, read_, path, &read));
    const cli::HeardFigures heard = cli::MeasureWhole(*info, read.sourceType);
    EXPECT_EQ(heard.notes, notes) << path;
    EXPECT_NEAR(heard.seconds * 1000, double(song.lengthMs), 1.0) << path;
  }
}

TEST_F(SoundCommands, PlayPlaysTheMelodiesOneAfterAnother) {
  const std::string a = Short(), b = Short();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunPlay(player_, read_, {a, b}, true), 0);
  const std::string shown = ::testing::internal::GetCapturedStdout();
  const std::string nameA = a.substr(a.rfind('/') + 1), nameB = b.substr(b.rfind('/') + 1);
  EXPECT_NE(shown.find(nameA + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(nameB + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r  0:00 / 0:00 "), std::string::npos) << shown;
  // Off a terminal nothing is shown.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunPlay(player_, read_, {a}, false), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(SoundCommands, PlayGoesOnPastAFileItCannotPlayAndSaysSo) {
  const std::string good = Short();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunPlay(player_, read_, {"/nonexistent/a.mid", good}, false), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonbo: cannot read /nonexistent/a.mid: No such file or directory\n");
}

TEST_F(SoundCommands, PlayWithoutAnAudioDeviceSaysSo) {
  Env none{"SDL_AUDIODRIVER", "nosuchdriver"};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunPlay(player_, read_, {Short()}, false), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonbo: cannot play: no audio device (Audio target 'nosuchdriver' not available)\n");
}

// Whether thread `tid` of this process blocks SIGINT (its mask as the kernel shows it).
bool BlocksInterrupt(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  return false;
}

// In a process of its own: threads that earlier tests left behind (the
// SoundFont loader's pool) could take the signal themselves.
TEST_F(SoundCommands, CtrlCStopsPlayingAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string longMelody = Melody(40);  // 20 s
  auto play = [&] {
    using Clock = std::chrono::steady_clock;
    const pid_t player = ::gettid();
    std::atomic<Clock::rep> pressedAt{0};
    std::thread presser([&] {
      // This thread must not take the signal itself: block it here too.
      sigset_t mask;
      sigemptyset(&mask);
      sigaddset(&mask, SIGINT);
      pthread_sigmask(SIG_BLOCK, &mask, nullptr);
      // Pressed once the player watches for it, however slowly a busy
      // machine gets there (a signal before that would end the process).
      const auto giveUp = Clock::now() + std::chrono::seconds(60);
      while (!BlocksInterrupt(player) && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pressedAt = Clock::now().time_since_epoch().count();
      ::kill(::getpid(), SIGINT);
    });
    const int status = RunPlay(player_, read_, {longMelody}, false);
    const Clock::time_point returned = Clock::now();
    presser.join();
    // Long before the melody's 20 s are over (the bound is loose for busy
    // machines), and SIGINT is no longer blocked afterwards.
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    const bool prompt = returned - Clock::time_point(Clock::duration(pressedAt.load())) < std::chrono::seconds(10);
    std::_Exit(status == 130 && prompt && !sigismember(&now, SIGINT) ? 42 : 1);
  };
  EXPECT_EXIT(play(), ::testing::ExitedWithCode(42), "");
}

// ---------------------------------------------------------------------------
// tonbo render and tonbo play through the built binary.

using test_support::ChildProcess;
using test_support::Example;
using test_support::OnATerminal;
using test_support::ProgramRun;
using test_support::ProgramSetup;
using test_support::Quoted;
using test_support::RunProgram;
using test_support::RunTonbo;
using test_support::TempDir;
using test_support::TonboArgs;
using test_support::WaitForUnnamedFile;

const std::string kLongMidi = "/usr/share/planetblupi/music/music004.mid";  // 10:00

struct Level {
  double rms = 0;
  int peak = 0;        // of the 16-bit samples
  long fullScale = 0;  // samples at full scale
  std::size_t samples = 0;
};

Level LevelOf(const std::string& wav) {
  const std::vector<uint8_t> b = test_support::ReadFile(wav);
  Level l;
  double sum = 0;
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
    const int v = int16_t(uint16_t(b[i] | b[i + 1] << 8));
    sum += double(v) * v;
    l.peak = std::max(l.peak, std::abs(v));
    l.fullScale += v >= 32767 || v <= -32767;
    ++l.samples;
  }
  l.rms = l.samples ? std::sqrt(sum / double(l.samples)) : 0;
  return l;
}

class SoundBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kTimGM6mb, R_OK) != 0) GTEST_SKIP() << "TimGM6mb is not installed";
  }
  ProgramSetup Setup(std::vector<std::string> more = {}) const {
    std::vector<std::string> env{"TONBO_SOUNDFONT=" + std::string(testing::kTimGM6mb), "SDL_AUDIODRIVER=dummy",
                                 "TMPDIR=" + tmp.File("")};
    env.insert(env.end(), more.begin(), more.end());
    return {.env = env};
  }
  // jazz.mid, dense enough to have clipped at the old gain.
  std::string Jazz() {
    const std::string path = dir / "jazz.mid";
    if (::access(path.c_str(), R_OK) != 0) {
      const ProgramRun r = RunProgram(
          {"/bin/sh", "-c", "zcat /usr/share/doc/playmidi/examples/jazz.mid.gz > " + Quoted(path)});
      EXPECT_EQ(r.status, 0) << r.err;
    }
    return path;
  }
  TempDir dir, tmp;
};

TEST_F(SoundBinary, RenderWritesTheWaveToAFileOrStandardOutput) {
  const std::string file = dir / "demo.wav";
  ProgramRun r = RunTonbo({"render", Example("demo.mml"), file}, Setup());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string whole = test_support::ReadText(file);
  ASSERT_GT(whole.size(), 44u);
  EXPECT_EQ(whole.substr(40, 4),
            std::string({char((whole.size() - 44) & 0xFF), char((whole.size() - 44) >> 8 & 0xFF),
                         char((whole.size() - 44) >> 16 & 0xFF), char((whole.size() - 44) >> 24)}));
  // Redirected into a file, standard output gets the same file.
  r = RunTonbo({"render", Example("demo.mml"), "-"}, Setup());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, whole);
  EXPECT_FALSE(std::filesystem::exists("-"));
  // Into a pipe the lengths are unknown; the samples are the same.
  r = RunProgram({"/bin/sh", "-c", Quoted(TONBO_EXE) + " render " + Quoted(Example("demo.mml")) + " - | cat"}, Setup());
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), whole.size());
  EXPECT_EQ(r.out.substr(4, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(r.out.substr(40, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(r.out.substr(44), whole.substr(44));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.File("")));
}

TEST_F(SoundBinary, ANamedSoundFontMustBeThere) {
  const std::string text = dir.WriteText("text.sf2", "not a SoundFont");
  std::filesystem::create_directories(dir / "folder.sf2");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string err;
  };
  const std::string in = Example("demo.mml"), out = dir / "out.wav";
  const std::string missing = dir / "missing.sf2";
  // clang-format off
  const Case cases[] = {
      {{"render", in, out, "--soundfont", missing}, {},
       "tonbo: cannot use the SoundFont " + missing + " (--soundfont): No such file or directory\n"},
      {{"render", in, out}, {"TONBO_SOUNDFONT=" + missing},
       "tonbo: cannot use the SoundFont " + missing + " ($TONBO_SOUNDFONT): No such file or directory\n"},
      {{"render", in, out, "--soundfont", dir / "folder.sf2"}, {},
       "tonbo: cannot use the SoundFont " + (dir / "folder.sf2") + " (--soundfont): is a folder\n"},
      {{"render", in, out, "--soundfont", text}, {},
       "tonbo: " + in + ": cannot load the SoundFont " + text + ": not a SoundFont 2 file\n"},
      {{"play", in, "--soundfont", missing}, {},
       "tonbo: cannot use the SoundFont " + missing + " (--soundfont): No such file or directory\n"},
      {{"play", in}, {"TONBO_SOUNDFONT=" + missing},
       "tonbo: cannot use the SoundFont " + missing + " ($TONBO_SOUNDFONT): No such file or directory\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ProgramSetup setup = Setup();
    setup.env.insert(setup.env.end(), c.env.begin(), c.env.end());  // the later one counts
    const ProgramRun r = RunTonbo(c.args, setup);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// The render is as loud as FluidSynth's own with the same SoundFont, and
// a louder gain bends the peaks under full scale instead of clipping them.
TEST_F(SoundBinary, RenderIsAsLoudAsFluidSynthAndNeverClips) {
  if (::access("/usr/bin/fluidsynth", X_OK) != 0) GTEST_SKIP() << "fluidsynth is not installed";
  const std::string jazz = Jazz(), ours = dir / "ours.wav", theirs = dir / "theirs.wav";
  const ProgramRun r = RunTonbo({"render", jazz, ours}, Setup());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(
      RunProgram({"/usr/bin/fluidsynth", "-ni", "-q", "-r", "44100", "-F", theirs, testing::kTimGM6mb, jazz}).status,
      0);
  const Level a = LevelOf(ours), b = LevelOf(theirs);
  ASSERT_GT(b.rms, 100);
  EXPECT_NEAR(20 * std::log10(a.rms / b.rms), 0.0, 0.5);
  EXPECT_EQ(a.fullScale, 0);
  // Three times the gain: about 9.5 dB louder, no sample at full scale, and said.
  const std::string loud = dir / "loud.wav";
  const ProgramRun l = RunTonbo({"render", jazz, loud, "--gain", "0.6"}, Setup());
  ASSERT_EQ(l.status, 0) << l.err;
  const Level c = LevelOf(loud);
  EXPECT_GT(20 * std::log10(c.rms / a.rms), 8.5);
  EXPECT_EQ(c.fullScale, 0);
  EXPECT_LT(c.peak, 32767);
  EXPECT_NE(l.err.find("tonbo: warning: " + loud + ": "), std::string::npos) << l.err;
  EXPECT_NE(l.err.find(" samples above full scale (peak +"), std::string::npos) << l.err;
  EXPECT_EQ(RunTonbo({"render", jazz, loud, "--gain", "0.6", "-q"}, Setup()).err, "");
}

TEST_F(SoundBinary, ALongRenderShowsItsProgressOnATerminal) {
  const std::string seen = OnATerminal(TonboArgs({"render", kLongMidi, dir / "long.wav"}), Setup()).seen;
  EXPECT_NE(seen.find("\rrendering music004.mid: "), std::string::npos) << seen;
  EXPECT_NE(seen.find(" / 10:00"), std::string::npos) << seen;
  EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1B[K") << "the line is cleared at the end";
  // Off a terminal nothing is said.
  EXPECT_EQ(RunTonbo({"render", Example("demo.mml"), dir / "short.wav"}, Setup()).err, "");
}

TEST_F(SoundBinary, ABatchsProgressLineMakesWayForErrors) {
  // 200 good inputs before the bad one: a worker takes the bad one only
  // once many are done, so the progress line is on show by then.
  std::vector<std::string> args{"convert"};
  for (int i = 0; i < 200; ++i) {
    std::filesystem::create_symlink(Example("demo.mml"), dir / ("m" + std::to_string(i) + ".mml"));
    args.push_back(dir / ("m" + std::to_string(i) + ".mml"));
  }
  const std::string bad = dir.WriteText("bad.mid", "hello");
  args.insert(args.end(), {bad, "-o", dir / "out", "--to", "mid"});
  const std::string seen = OnATerminal(TonboArgs(args), Setup()).seen;
  const std::size_t error = seen.find("tonbo: " + bad + ": not MIDI");
  ASSERT_NE(error, std::string::npos) << seen;
  ASSERT_NE(seen.rfind(" converted", error), std::string::npos) << seen;
  EXPECT_EQ(seen.substr(error - 4, 4), "\r\x1B[K") << seen;
  EXPECT_NE(seen.find("\r\x1B[Ktonbo: 200 converted, 1 failed\r\n"), std::string::npos) << seen;
}

// The player's conversion into MIDI loses what the melody stream and the
// MIDI file cannot hold, and render says so, of the melody it renders.
TEST_F(SoundBinary, RenderSaysWhatThePlayersConversionLost) {
  std::string many = "T1024 L64 O5 ";
  for (int i = 0; i < 50000; ++i) many += "cdefgab"[i % 7];
  const std::string in = dir.WriteText("many.mml", many), out = dir / "many.wav";
  const ProgramRun r = RunTonbo({"render", in, out, "--rate", "8000"}, Setup());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tonbo: warning: " + in +
                       ": the melody stream is full after 43687 notes: the rest of the file is not read\n"
                       "tonbo: warning: " +
                       in + ": notes cut: track 1 keeps 16375 of 43687 notes and 1:00.0 of 2:40.0\n");
  // A MIDI file is played as it is: nothing lost, nothing said.
  EXPECT_EQ(RunTonbo({"render", Example("two_tracks.mid"), out, "--rate", "8000"}, Setup()).err, "");
}

// A signal during a render leaves no WAVE file begun and no temporary file,
// SIGKILL too, which no program can catch.
TEST_F(SoundBinary, ASignalDuringARenderLeavesNothingHalfWritten) {
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string fresh = dir / "fresh.wav";
    ChildProcess render(TonboArgs({"render", kLongMidi, fresh}), Setup());
    ASSERT_TRUE(WaitForUnnamedFile(render.pid(), dir / ""));
    ::kill(render.pid(), sig);
    EXPECT_EQ(render.Wait().signal, sig);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // Over an existing file: the old one stays.
    const std::string old = dir.WriteText("old.wav", "old");
    ChildProcess again(TonboArgs({"render", kLongMidi, old}), Setup());
    ASSERT_TRUE(WaitForUnnamedFile(again.pid(), dir / ""));
    ::kill(again.pid(), sig);
    EXPECT_EQ(again.Wait().signal, sig);
    EXPECT_EQ(test_support::ReadText(old), "old");
    for (const auto& e : std::filesystem::directory_iterator(dir / ""))
      EXPECT_NE(e.path().filename().string().rfind(".tonbo-", 0), 0u) << e.path();
    EXPECT_TRUE(std::filesystem::is_empty(tmp.File(""))) << "nothing in the temporary folder";
  }
}

// The number of threads a process runs.
std::size_t Threads(pid_t pid) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

TEST_F(SoundBinary, PlayReadsLikeEveryCommandAndLeavesNoFileWhenStopped) {
  const std::string melody = dir / "long.mid";
  testing::WriteBytes(melody, Smf(0, 480, {Track().Event(0, {0xC0, 80}).Note(0, 69, 480 * 40).End(0)}));
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    ChildProcess play(TonboArgs({"play", melody}), Setup());
    // Playing once the audio output's thread runs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Threads(play.pid()) < 2 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(play.pid(), sig);
    const ProgramRun r = play.Wait();
    if (sig == SIGINT)
      EXPECT_EQ(r.status, 130);  // Ctrl+C stops playing
    else
      EXPECT_EQ(r.signal, sig);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.File("")));
  }
  // Standard input, named with --from.
  const ProgramRun r = RunTonbo({"play", "-", "--from", "mml"}, {.input = "T240 L16 O5 c", .env = Setup().env});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tonbo
