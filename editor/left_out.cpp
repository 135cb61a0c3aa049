#include "editor/left_out.h"

#include <optional>

#include "core/byte_reader.h"
#include "core/editor_part.h"
#include "core/format_kinds.h"
#include "core/mml_reader.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"

namespace tonbo::pikola {
namespace {

// Skips to the end of the line, a zero byte or the end of the text.
void SkipLine(ByteReader& r) {
  while (!r.AtEnd() && r.Peek() != '\n' && r.Peek() != 0) r.Skip(1);
}

// Skips past the next "*/", or to a zero byte or the end of the text.
void SkipBlockComment(ByteReader& r) {
  while (!r.AtEnd() && r.Peek() != 0) {
    if (r.LooksAt("*/")) {
      r.Skip(2);
      return;
    }
    r.Skip(1);
  }
}

// Skips a quoted string whose opening quote was read; true when it holds
// anything.
bool SkipQuoted(ByteReader& r) {
  bool any = false;
  while (!r.AtEnd()) {
    const int b = r.Next();
    if (b == '\'') break;
    if (b == '\\' && (r.Peek() == '\'' || r.Peek() == '\\')) r.Skip(1);
    any = true;
  }
  return any;
}

bool IsNoteLetter(int b) {
  const int c = b & ~0x20;
  return c >= 'A' && c <= 'G';
}

}  // namespace

void FindMmlText(std::span<const uint8_t> text, LeftOut& into) {
  ByteReader r(text);
  bool titled = false;
  std::optional<int64_t> tempo;
  while (!r.AtEnd()) {
    const int b = r.Next();
    if (b == '/' && r.Peek() == '*') {
      into.comments = true;
      SkipBlockComment(r);
    } else if ((b == '/' && r.Peek() == '/') || b == ';') {
      into.comments = true;
      SkipLine(r);
    } else if (b == '\'') {
      // The first string that holds anything is the title, which the part
      // keeps; any other is text the part has no place for.
      if (SkipQuoted(r)) {
        if (titled) into.comments = true;
        titled = true;
      }
    } else if (IsCp932LeadByte(uint8_t(b))) {
      r.Skip(1);
    } else if ((b & ~0x20) == 'T') {
      const MmlParsed t = ParseMmlNumber(r, 4, 1024);
      r.Skip(t.consumed);
      if (tempo && *tempo != t.value) into.tempoChanges = true;
      tempo = t.value;
    } else if (b == '=' && IsNoteLetter(r.Peek())) {
      into.chords = true;
    }
  }
}

LeftOut WhatOpeningLeftOut(const ConversionState& state, const ExportSettings& settings, const MelodyStream& stream,
                           std::span<const uint8_t> written, std::span<const uint8_t> file, int sourceType) {
  LeftOut l;
  // With pseudo-chords on, the tracks were merged into the one line the
  // part holds; otherwise only the first track was read into it.
  if (state.TrackCount > 1 && state.PseudoChord != 0) l.mergedTracks = state.TrackCount;
  int lastTrack = 0;
  ForEachItem(stream.view(), [&](int track, const StreamItem& it) {
    if (it.kind == ItemKind::Control) {
      l.instruments = l.instruments || it.code == 0xFC || it.code == 0xFA;
      l.volumes = l.volumes || it.code == 0xFB;
      return;
    }
    if (it.kind != ItemKind::Note) return;
    if (track > 0) {
      ++l.trackNotes;
      if (track != lastTrack) ++l.tracks;
      lastTrack = track;
      return;
    }
    // The editor-part writer's rule: the key shift added, then clamped.
    const int p = it.Pitch() + settings.KeyShift;
    if (it.code > 127 || p < 2 || p > 127) ++l.pitchesMoved;
  });
  l.octaveShift = settings.KeyShift / 12;
  const int entries = written.empty() ? 0 : int((written.size() - 1) / 2);
  if (entries > kPartCapacity) l.notesPastLimit = entries - kPartCapacity;
  if (sourceType == kSourceMml) FindMmlText(file, l);
  return l;
}

}  // namespace tonbo::pikola
