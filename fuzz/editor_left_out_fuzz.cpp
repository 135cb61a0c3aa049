// What opening leaves out of the editor's part, on arbitrary bytes read as
// an MML document: the text is scanned within its bounds, and every count
// stays within what the stream and the editor-part writer's output can hold.
#include <cstdlib>

#include "core/editor_part.h"
#include "core/mml_reader.h"
#include "editor/left_out.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tonbo::ConversionState state;
  tonbo::ExportSettings settings;
  static tonbo::MelodyStream stream;  // kept from run to run
  static tonbo::OutputBuffer written;
  tonbo::ReadMml(state, {data, size}, stream);
  settings.KeyShift = 12 * int(size % 9) - 48;
  tonbo::WriteEditorPart(state, settings, stream, written);
  const tonbo::pikola::LeftOut l = tonbo::pikola::WhatOpeningLeftOut(state, settings, stream, written.view(),
                                                                     {data, size}, 4);
  const int items = int(stream.length() / 2);
  if (l.tracks < 0 || l.tracks > items || l.trackNotes < l.tracks || l.trackNotes > items) std::abort();
  if (l.pitchesMoved < 0 || l.pitchesMoved > items) std::abort();
  if (l.notesPastLimit < 0 || l.notesPastLimit > int(written.length() / 2)) std::abort();
  if (l.octaveShift != settings.KeyShift / 12) std::abort();
  return 0;
}
