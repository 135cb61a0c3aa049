#include "core/format_table.h"

#include <string>
#include <vector>

#include "formats/mozio.h"
#include "formats/mozio_dialog.h"
#include "formats/wam.h"
#include "formats/xpmail_dat.h"

#include "formats/imelody_dialog.h"
#include "formats/imelody_reader.h"
#include "formats/imelody_writer.h"

#include "core/mml_reader.h"
#include "core/mml_writer.h"

#include "formats/als.h"
#include "formats/als_dialog.h"
#include "formats/chara_melody.h"
#include "formats/cmd_dialog.h"

#include "core/midi_reader.h"
#include "core/midi_writer.h"

#include "formats/jsky.h"
#include "formats/jsky_dialog.h"
#include "formats/pana_melody.h"
#include "formats/pmd_dialog.h"

namespace tonbo {
namespace {

// One row per format. Readers and writers are registered here as they exist.
const FormatInfo kFormats[] = {
    {.key = "als",
     .displayName = "Audio/X-Alpha5ﾌｧｲﾙ(*.als)",
     .extensions = {".als"},
     .editorSourceType = 1,
     .playerSourceType = 1,
     .targetKind = 1,
     .reader = ReadAls,
     .writer = WriteAls,
     .dialog = OpenAlsDialog},
    {.key = "cmd",
     .displayName = "きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)",
     .extensions = {".cmd"},
     .editorSourceType = 2,
     .playerSourceType = 2,
     .targetKind = 2,
     .reader = ReadCmd,
     .writer = WriteCmd,
     .dialog = OpenCmdDialog},
    {.key = "pmd",
     .displayName = "623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)",
     .extensions = {".pmd"},
     .editorSourceType = 3,
     .playerSourceType = 3,
     .targetKind = 3,
     .reader = ReadPmd,
     .writer = WritePmd,
     .dialog = OpenPmdDialog},
    {.key = "mml",
     .displayName = "MMLﾌｧｲﾙ(*.mml;*.mmlc)",
     .extensions = {".mml", ".mmlc"},
     .editorSourceType = 4,
     .playerSourceType = 4,
     .targetKind = 4,
     .reader = ReadMml,
     .writer = WriteMml},
    {.key = "mid",
     .displayName = "MIDIﾌｧｲﾙ(*.mid;*.rmi)",
     .extensions = {".mid", ".rmi"},
     .editorSourceType = 5,
     .playerSourceType = 5,
     .targetKind = 5,
     .reader = ReadMidi,
     .writer = WriteMidi},
    {.key = "mozio",
     .displayName = "MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)",
     .extensions = {".mmd", ".mel", ".sml"},
     .editorSourceType = 6,
     .playerSourceType = 6,
     .targetKind = 6,
     .reader = ReadMozio,
     .writer = WriteMozio,
     .dialog = OpenMozioDialog,
     .writtenExtensions = 3},
    {.key = "wam",
     .displayName = "AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)",
     .extensions = {".wam"},
     .editorSourceType = 7,
     .playerSourceType = 7,
     .reader = ReadWam},
    {.key = "mld",
     .displayName = "iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)",
     .extensions = {".mld"},
     .editorSourceType = 8,
     .playerSourceType = 8,
     .targetKind = 8,
     .reader = ReadMld,
     .writer = WriteMld,
     .dialog = OpenMldDialog},
    {.key = "mld-mail",
     .displayName = "iﾒﾛﾃﾞｨｰﾒｰﾙ貼付用ﾃｷｽﾄ(*.txt)",
     .extensions = {},
     .targetKind = 8,
     .writer = WriteMld,
     .dialog = OpenMldDialog,
     .mailText = true,
     .outputExtension = ".txt"},
    {.key = "smd",
     .displayName = "通常ﾌｧｲﾙ(smd)",
     .extensions = {".smd"},
     .editorSourceType = 9,
     .playerSourceType = 9,
     .targetKind = 9,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog},
    {.key = "smz",
     .displayName = "転送禁止ﾌｧｲﾙ(smz)",
     .extensions = {".smz"},
     .editorSourceType = 10,
     .playerSourceType = 9,
     .targetKind = 9,
     .reader = ReadJsky,
     .writer = WriteJsky,
     .dialog = OpenJskyDialog},
    {.key = "dat",
     .displayName = "X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)",
     .extensions = {".dat"},
     .editorSourceType = 11,
     .playerSourceType = 10,
     .reader = ReadDat},
};

bool Matches(const FormatInfo& f, std::string_view ext) {
  for (auto e : f.extensions)
    if (!e.empty() && e == ext) return true;
  return false;
}

}  // namespace

std::span<const FormatInfo> Formats() { return kFormats; }

std::vector<std::string> OutputNames(const FormatInfo& f) {
  std::vector<std::string> names;
  if (f.targetKind == 0) return names;
  if (f.mailText) {
    names.emplace_back(f.key);
    return names;
  }
  for (int i = 0; i < f.writtenExtensions && i < int(f.extensions.size()); ++i)
    if (!f.extensions[i].empty()) names.emplace_back(f.extensions[i].substr(1));
  return names;
}

std::string ExtensionOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

const FormatInfo* FormatByExtension(std::string_view extension) {
  std::string ext = ExtensionOf(extension);
  if (ext.empty()) return nullptr;
  for (const auto& f : kFormats)
    if (Matches(f, ext)) return &f;
  return nullptr;
}

const FormatInfo* FormatByEditorSource(int sourceType) {
  if (sourceType <= 0) return nullptr;
  for (const auto& f : kFormats)
    if (f.editorSourceType == sourceType) return &f;
  return nullptr;
}

const FormatInfo* FormatByPlayerSource(int sourceType) {
  if (sourceType <= 0) return nullptr;
  for (const auto& f : kFormats)
    if (f.playerSourceType == sourceType) return &f;
  return nullptr;
}

const FormatInfo* FormatByTarget(int targetKind) {
  for (const auto& f : kFormats)
    if (f.targetKind == targetKind && !f.mailText) return &f;
  return nullptr;
}

const FormatInfo* FormatForOutputName(std::string_view name) {
  for (const auto& f : kFormats) {
    if (f.targetKind == 0) continue;
    if (f.key == name) return &f;
    for (int i = 0; i < f.writtenExtensions && i < int(f.extensions.size()); ++i)
      if (!f.extensions[i].empty() && f.extensions[i].substr(1) == name) return &f;
  }
  return nullptr;
}

}  // namespace tonbo
