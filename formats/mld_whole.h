#pragma once
// The whole reading of an i-melody file into a Standard MIDI File (format
// 1), for playing, rendering and converting to MIDI; the line reader
// (mld_reader.h) stays what the editor and the handset writers read.
//
// Every track's four channels are read, each note with its own gate as its
// length (so a chord keeps all its notes), both note layouts with their
// octave shift and velocity. Tempo and timebase events apply where they
// stand: the MIDI file counts 1920 ticks a quarter note, which every
// timebase (6 x 2^n and 15 x 2^n) divides, so no time is rounded.
//
// Channels: channel c of track t (0-based) is the handset's channel
// 4t + c, and plays on that MIDI channel. Channel 9 is the handset's drum
// channel, as MIDI channel 10 is General MIDI's: its notes sound 10
// semitones below the melodic reading of their keys, which puts them on
// the General MIDI drum keys; a channel the file switches to its drum set
// (0xFF 0xBA) plays on MIDI channel 10 too. A file may move a track's
// channel to another number (0xFF 0xE5); numbers past 15 have no MIDI
// channel and their notes are dropped.
//
// Program and bank, volume, relative volume, pan, pitch bend and its
// range, modulation, master volume and balance, relative tempo become MIDI
// events; cue points and loop points become markers. The same key struck
// again on a channel while it still sounds lengthens that note instead of
// starting another, as the handsets do. Voice and device data are passed
// over (WholeMidi::voiceData); any other event MIDI has no word for is
// dropped and counted.
//
// Everything is read through the bounded reader; memory is in proportion
// to the input, and the MIDI written is at most kWholeMidiLimit.

#include <cstdint>
#include <span>

#include "core/whole_midi.h"

namespace tonbo {

inline constexpr int kMldWholeDivision = 1920;
inline constexpr int kMldDrumChannel = 9;  // the handset's and General MIDI's drum channel (10th)

void ReadMldWhole(std::span<const uint8_t> in, WholeMidi& out);

}  // namespace tonbo
