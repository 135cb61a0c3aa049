#pragma once
// Rendering a MIDI file offline to a WAVE file, as fast as the CPU allows,
// through the same sequencer code that plays live.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/file_io.h"
#include "platform/audio_file.h"
#include "platform/sequencer.h"

namespace tonbo {

struct RenderOptions {
  int rate = 44100;
  std::string soundFont;  // the caller's SoundFont setting, first in the search order
  float gain = kDefaultSynthGain;
  // The threads the synthesiser renders on (the samples are the same on any
  // number): a 2-minute tune rendered in 0.8x the time on two, 0.7x on three.
  int threads = 1;
  WriteOptions write;
  AudioFileType type = AudioFileType::Wav;  // FLAC in place of WAVE, but never on standard output
  // Called after every block with the position and the melody's length.
  std::function<void(int64_t positionMs, int64_t lengthMs)> progress;
};

struct RenderReport {
  int64_t frames = 0;          // frames written
  int64_t melodyMs = 0;        // the melody's length (the file also holds the last notes sounding out)
  float peak = 0;              // the loudest sample before the limiter (1 is full scale)
  int64_t limitedSamples = 0;  // samples beyond full scale that the limiter brought under it
  bool writeFailed = false;    // the failure returned is the output's: it could not be written
};

// The render's limiter: samples up to the knee pass unchanged, louder ones
// bend smoothly towards the ceiling, just under full scale, and never
// reach it, so nothing clips.
inline constexpr float kLimiterKnee = 0.9f;
inline constexpr float kLimiterCeiling = 0.99f;
float SoftLimit(float x);

// A MIDI file to a 16-bit stereo WAVE file at `wavPath` (empty: standard
// output): the melody to its end, then until its last notes and their
// reverb have died away (at most 10 s). The SoundFont is loaded and the
// MIDI file read before the output is opened. A failure to write is the
// write's own (its kind and reason, naming no file), with
// `report->writeFailed` set, so that the caller words it.
IoResult RenderMidi(std::span<const uint8_t> midi, const std::string& wavPath, const RenderOptions& options,
                    RenderReport* report = nullptr);

// The same from a MIDI file at a path, with the default gain; failures
// name the file they are about.
IoResult RenderMidiToWave(const std::string& midiPath, const std::string& wavPath, int rate,
                          const std::string& soundFontSetting = {}, RenderReport* report = nullptr);

}  // namespace tonbo
