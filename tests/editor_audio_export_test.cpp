// What Play plays, written as a sound file: the editor's own tones against
// its playback (pitch and length of every note), the SoundFont against
// tonbo render (length and loudness), as WAVE and as FLAC.
#include "editor/audio_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/format_table.h"
#include "editor/playback.h"
#include "platform/tone_voice.h"
#include "tests/platform_fixtures.h"
#include "tests/sound_file_support.h"
#include "tests/test_support.h"

using namespace tonbo::pikola;

namespace tonbo {
namespace {

using test_support::TempDir;

constexpr int kRate = 48000;

struct Note {
  int pitch;
  int code;
};

EditorPart Part(std::initializer_list<Note> notes, int tempo) {
  EditorPart part;
  int i = 0;
  for (const Note& n : notes) {
    part.EditorPitches[0][std::size_t(i)] = uint16_t(n.pitch);
    part.EditorLengths[0][std::size_t(i)] = uint16_t(n.code);
    ++i;
  }
  part.PartNoteCount[0] = i;
  part.EditorTempo = tempo;
  return part;
}

// The editor's playback as it is heard: Playback stepping through the part
// on its own timer, each key sounding the note sounds on a tone voice, the
// voice mixed up to each moment the timer fires.
struct HeardPlayback {
  std::vector<float> left;
  // When each key was played (ms since Play) and its pitch; 0 silences.
  std::vector<std::pair<int64_t, int>> keys;
};

HeardPlayback PlayAndListen(const EditorPart& part) {
  struct Score final : PlaybackScore {
    const EditorPart& part;
    int cursor = 0;
    explicit Score(const EditorPart& p) : part(p) {}
    int NoteCount() const override { return part.PartNoteCount[0]; }
    int CursorIndex() const override { return cursor; }
    void SetCursorIndex(int index) override { cursor = index; }
    int PitchAt(int i) const override { return part.EditorPitches[0][std::size_t(i)]; }
    int LengthCodeAt(int i) const override { return part.EditorLengths[0][std::size_t(i)]; }
    void SetLengthCodeAt(int, int) override {}
    void ClearSelection() override {}
    void ScoreFollow() override {}
    void ScoreRefresh(bool) override {}
  };
  struct Clock final : PlaybackClock {
    int64_t now = 0;
    int64_t NowMs() const override { return now; }
  };
  struct Piano final : PlaybackPiano {
    ToneVoice voice{kRate};
    NoteSounds notes{voice};
    const Clock& clock;
    std::vector<std::pair<int64_t, int>>& keys;
    Piano(const Clock& c, std::vector<std::pair<int64_t, int>>& k) : clock(c), keys(k) {}
    void PianoPlayKey(int pitch) override {
      keys.emplace_back(clock.now, pitch);
      notes.NoteSound(pitch);
    }
    void PianoMarkKey() override {}
    void SetPianoEnabled(bool) override {}
    void StopSound() override { voice.Stop(); }
  };
  struct Settings final : PlaybackSettings {
    int tempo;
    explicit Settings(int t) : tempo(t) {}
    int EditorTempo() const override { return tempo; }
    bool LoopPlay() const override { return false; }
  };
  struct Timer final : PlaybackTimer {
    std::optional<int64_t> deadline;
    void StartAt(int64_t ms) override { deadline = ms; }
    void Cancel() override { deadline.reset(); }
  };
  struct NoDeferral final : PlaybackDeferral {
    void Post(std::function<void()>) override {}
  };

  HeardPlayback heard;
  Score score(part);
  Clock clock;
  Piano piano(clock, heard.keys);
  Settings settings(part.EditorTempo);
  Timer timer;
  NoDeferral deferral;
  int playState = 0;
  Playback playback(score, piano, settings, clock, timer, deferral, playState);
  auto listenUntil = [&](int64_t ms) {
    std::vector<float> block(std::size_t(2 * (ms * kRate / 1000 - int64_t(heard.left.size()))));
    piano.voice.Mix(block.data(), int(block.size() / 2));
    for (std::size_t f = 0; f < block.size(); f += 2) heard.left.push_back(block[f]);
  };
  playback.Play();
  while (playback.PlayState() == 1 && timer.deadline) {
    listenUntil(*timer.deadline);
    clock.now = *timer.deadline;
    timer.deadline.reset();
    playback.OnTimer();
  }
  listenUntil(clock.now + kToneTailMs);
  return heard;
}

// When sound is heard in a stretch of samples: the first and the last
// sample above a threshold, in ms.
std::pair<double, double> Heard(const std::vector<float>& x, std::size_t from, std::size_t to) {
  long first = -1, last = -1;
  for (std::size_t i = from; i < to && i < x.size(); ++i)
    if (std::fabs(x[i]) > 0.01f) {
      if (first < 0) first = long(i);
      last = long(i);
    }
  return {first * 1000.0 / kRate, last * 1000.0 / kRate};
}

std::size_t Frame(double ms) { return std::size_t(ms * kRate / 1000); }

TEST(AudioExport, TheTonesAreThePlaybacksNoteForNote) {
  // Notes with rests between them, so that each one's length can be seen;
  // a tie that lengthens the note before it; a pitch the editor does not
  // sound; the lowest and highest that it does.
  const EditorPart part = Part(
      {{60, 5}, {0, 7}, {69, 6}, {1, 8}, {0, 8}, {84, 12}, {0, 5}, {116, 5}, {115, 7}, {0, 9}, {72, 3}}, 150);
  const HeardPlayback playback = PlayAndListen(part);
  // Play's first step comes after a short wait, which the file leaves out.
  const int64_t start = playback.keys.front().first;
  ASSERT_EQ(start, Playback::kFirstStepMs);

  TempDir dir;
  Converter converter(Program::Editor);
  EditorPart attached = part;
  converter.AttachEditorPart(&attached);
  for (AudioFileType type : {AudioFileType::Wav, AudioFileType::Flac}) {
    const std::string path = dir / (type == AudioFileType::Wav ? "tones.wav" : "tones.flac");
    ASSERT_TRUE(ExportAudio(converter, attached, path, {.type = type, .rate = kRate}));
    const testing::SoundFile file = testing::ReadSoundFile(path);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.rate, kRate);
    EXPECT_EQ(file.left, file.right);
    // As long as the playback, from its first step to its last and the stop.
    EXPECT_EQ(file.frames(), int64_t(playback.left.size()) - int64_t(Frame(double(start))));

    // Each key the playback sounded: its pitch, and how long it is heard.
    const auto& keys = playback.keys;
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
      const double from = double(keys[k].first - start), to = double(keys[k + 1].first - start);
      const int pitch = keys[k].second;
      const std::size_t a = Frame(from + 12), b = Frame(to - 12);  // past the hand-overs
      SCOPED_TRACE("key " + std::to_string(k) + ", pitch " + std::to_string(pitch));
      if (pitch < 60 || pitch > 115) {
        EXPECT_LT(testing::Peak(file.left, a, b), 0.001f);
        continue;
      }
      const std::size_t live = Frame(double(start));
      const double heard = testing::ZeroCrossingFrequency(file.left, a, b, kRate);
      const double played = testing::ZeroCrossingFrequency(playback.left, a + live, b + live, kRate);
      EXPECT_NEAR(testing::Cents(heard, played), 0, 0.5);
      // Heard from its step to the next key's, give or take the half
      // period the voice waits for a zero crossing.
      const auto [on, off] = Heard(file.left, Frame(from) > 0 ? Frame(from) - 1 : 0, Frame(to + 11));
      const double halfPeriod = 500.0 / testing::EqualTempered(pitch) + 0.1;
      EXPECT_NEAR(on, from, halfPeriod + 0.5);
      EXPECT_NEAR(off, to, 12.5);
      EXPECT_GE(off, to - halfPeriod - 0.5);
    }
  }
  // The lengths playback gives at tempo 150: a quarter note lasts 384 ms,
  // the dotted eighth and its tied sixteenth 288 + 96.
  const auto& keys = playback.keys;
  EXPECT_EQ(keys[1].first - keys[0].first, 384);
  EXPECT_EQ(keys[2].first - keys[1].first, 192);
  EXPECT_EQ(keys[3].first - keys[2].first, 288 + 96);
}

TEST(AudioExport, AnEmptyPartIsTheStopsSilenceAlone) {
  TempDir dir;
  EditorPart part = Part({}, 120);
  Converter converter(Program::Editor);
  converter.AttachEditorPart(&part);
  ASSERT_TRUE(ExportAudio(converter, part, dir / "empty.wav", {.rate = kRate}));
  const testing::SoundFile file = testing::ReadSoundFile(dir / "empty.wav");
  EXPECT_EQ(file.frames(), kToneTailMs * kRate / 1000);
  EXPECT_EQ(testing::Peak(file.left, 0, file.left.size()), 0.0f);
}

TEST(AudioExport, TheSoundFontIsTonboRenderOfTheMidiFile) {
  TempDir dir;
  EditorPart part = Part({{67, 5}, {72, 7}, {76, 7}, {0, 5}, {79, 3}, {1, 5}, {74, 6}, {71, 8}, {72, 1}}, 132);
  Converter converter(Program::Editor);
  converter.AttachEditorPart(&part);
  // What "MIDIファイル作成" writes, and tonbo render of it.
  PrepareExportState(converter.state, part);
  converter.state.Tempo = part.EditorTempo;
  ASSERT_TRUE(converter.ConvertMelody({}, dir / "part.mid", kSourceEditorPart, kTargetMidi));
  const test_support::ProgramRun render = test_support::RunTonbo(
      {"render", "-q", dir / "part.mid", dir / "render.wav"});
  ASSERT_EQ(render.status, 0) << render.err;
  const testing::SoundFile rendered = testing::ReadSoundFile(dir / "render.wav");
  ASSERT_TRUE(rendered.ok);

  for (AudioFileType type : {AudioFileType::Wav, AudioFileType::Flac}) {
    const std::string path = dir / (type == AudioFileType::Wav ? "sf.wav" : "sf.flac");
    ASSERT_TRUE(ExportAudio(converter, part, path, {.sound = ExportedSound::SoundFont, .type = type}));
    const testing::SoundFile file = testing::ReadSoundFile(path);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.rate, 44100);
    EXPECT_EQ(file.frames(), rendered.frames());
    const double rms = testing::Rms(file.left, 0, file.left.size());
    const double reference = testing::Rms(rendered.left, 0, rendered.left.size());
    ASSERT_GT(reference, 0.002);
    EXPECT_NEAR(20 * std::log10(rms / reference), 0, 0.1);
    // Loud where the render is loud: the first note against the rest.
    EXPECT_NEAR(testing::Rms(file.left, 4410, 8820), testing::Rms(rendered.left, 4410, 8820), 0.0005);
  }
}

TEST(AudioExport, AFileThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  EditorPart part = Part({{60, 5}}, 120);
  Converter converter(Program::Editor);
  converter.AttachEditorPart(&part);
  for (ExportedSound sound : {ExportedSound::Tones, ExportedSound::SoundFont}) {
    const IoResult r = ExportAudio(converter, part, dir / "no/such/folder.wav", {.sound = sound});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.code, ENOENT) << r.error;
  }
}

}  // namespace
}  // namespace tonbo
