/*
 * Chooses the one file the editor opens from its arguments and gathers a note for what it passes
 * over. FindCommandLineOpen does the choosing without printing; CommandLinePath calls it and
 * writes the notes to standard error.
 */
#include "editor/command_line_open.h"

#include <cstdio>

#include "core/command_line.h"
#include "core/format_table.h"
#include "core/text_encoding.h"

namespace tonbo::pikola {

CommandLineOpen FindCommandLineOpen(int argc, char** argv, const Converter& converter) {
  // The callback judges one path at a time: missing, taken or not taken. The converter is asked
  // for a type only once the path is known to be a regular file, so a folder or device with a
  // melody's extension is still not taken.
  const ArgumentPaths found = PathsFromArguments(PathArguments(argc, argv), [&](const std::string& path) {
    switch (KindOfPath(path)) {
      case PathKind::Missing: return PathVerdict::Missing;
      case PathKind::RegularFile:
        return converter.SourceTypeFromName(path) != kSourceUnknown ? PathVerdict::Taken : PathVerdict::NotTaken;
      default: return PathVerdict::NotTaken;
    }
  });
  CommandLineOpen open;
  for (const PassedOver& passed : found.passedOver) open.notes.push_back(PassedOverNote(passed));
  if (found.paths.empty()) return open;
  open.path = found.paths.front();
  // The first path wins; of three files given, the second and third each get a note.
  for (std::size_t i = 1; i < found.paths.size(); ++i)
    open.notes.push_back(DisplayFileName(found.paths[i]) + ": not opened, the editor opens one file");
  return open;
}

std::string CommandLinePath(int argc, char** argv, const Converter& converter) {
  CommandLineOpen open = FindCommandLineOpen(argc, argv, converter);
  for (const std::string& note : open.notes) std::fprintf(stderr, "pikola: %s\n", note.c_str());
  return open.path;
}

}  // namespace tonbo::pikola
