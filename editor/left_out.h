#pragma once
// What opening a file could not bring into the editor's one part: the part
// holds a single line of at most 2048 notes of pitch 2..127, a tempo and
// the title, nothing else. Whatever else the file holds would be gone from
// it if the part were saved over it, so the editor tells what was left out
// after opening and asks before such a save.

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/conversion_state.h"

namespace tonbo::pikola {

struct LeftOut {
  int tracks = 0;          // tracks beyond the first that hold notes
  int trackNotes = 0;      // the notes of those tracks
  int mergedTracks = 0;    // tracks merged into one line (pseudo-chords), 0 when none were
  int notesPastLimit = 0;  // entries the part had no room for
  int octaveShift = 0;     // octaves the melody was moved into the editor's range (+ up)
  int pitchesMoved = 0;    // notes whose pitch was moved into 2..127
  bool instruments = false;
  bool volumes = false;
  // An MML document's own text, which the part has no place for.
  bool comments = false;      // comments, and quoted text beyond the title
  bool chords = false;        // chords, read as their highest note
  bool tempoChanges = false;  // more than one tempo

  bool Any() const {
    return tracks || mergedTracks || notesPastLimit || octaveShift || pitchesMoved || instruments || volumes ||
           comments || chords || tempoChanges;
  }
  bool operator==(const LeftOut&) const = default;
};

// What the last opening into the part left out: `stream` is what the
// reader (and the track step) made of the file, `state` and `settings` the
// converter's after it, `written` the editor-part writer's whole output
// (the tempo byte, then a pair per entry, of which the part took at most
// 2048), `file` the file's bytes as read and `sourceType` its type.
LeftOut WhatOpeningLeftOut(const ConversionState& state, const ExportSettings& settings, const MelodyStream& stream,
                           std::span<const uint8_t> written, std::span<const uint8_t> file, int sourceType);

// The comments, chords and tempo changes of an MML document, read by the
// rules the MML reader skips and dispatches by.
void FindMmlText(std::span<const uint8_t> text, LeftOut& into);

}  // namespace tonbo::pikola
