/*
 * Finds rows of the format table by extension, source number, target or typed name, and derives
 * dialog patterns and output names from them. The lookups walk Formats() in order and return a
 * pointer to the first row that fits, or null, so row order decides between rows that share a name
 * or number.
 */
#include "core/format_table.h"

#include <algorithm>
#include <string>
#include <vector>

// The rows themselves are in formats/format_rows.cpp.

namespace tonbo {
namespace {

// `ext` must already be lower case with its dot, as ExtensionOf returns it.
bool Matches(const FormatInfo& f, std::string_view ext) {
  for (auto e : f.extensions)
    if (!e.empty() && e == ext) return true;
  return false;
}

}  // namespace

std::string PatternsOf(const FormatInfo& f) {
  std::string patterns;
  for (std::string_view ext : f.extensions) {
    if (ext.empty()) continue;
    if (!patterns.empty()) patterns += ';';
    patterns += '*';
    patterns += ext;
  }
  return patterns;
}

std::vector<FormatFilter> OpenDialogFilters(Program program) {
  const bool player = program == Program::Player;
  const auto placeOf = [player](const FormatInfo& f) { return player ? f.playerOpenFilter : f.editorOpenFilter; };
  int last = 0;
  for (const FormatInfo& f : Formats()) last = std::max(last, placeOf(f));
  std::vector<FormatFilter> filters;
  // Starting at 1 leaves out rows at place 0, and a place no row holds adds no filter. Rows
  // sharing a place are joined: ".smd" and ".smz" give "*.smd;*.smz", under the description of the
  // first.
  for (int place = 1; place <= last; ++place) {
    FormatFilter filter;
    for (const FormatInfo& f : Formats()) {
      if (placeOf(f) != place) continue;
      if (filter.patterns.empty())
        filter.description = player && !f.playerOpenText.empty() ? f.playerOpenText : f.displayName;
      else
        filter.patterns += ';';
      filter.patterns += PatternsOf(f);
    }
    if (!filter.patterns.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

std::vector<std::string> OutputNames(const FormatInfo& f) {
  std::vector<std::string> names;
  if (f.targetKind == kTargetNone) return names;
  if (f.mailText) {
    names.emplace_back(f.key);
    return names;
  }
  // Bounded by the array as well, so a large writtenExtensions cannot run past its slots.
  for (int i = 0; i < f.writtenExtensions && i < int(f.extensions.size()); ++i)
    if (!f.extensions[i].empty()) names.emplace_back(f.extensions[i].substr(1));
  return names;
}

std::string ExtensionOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the file name is searched, so "/a.b/c" has no extension. A bare ".MID" gives ".mid",
  // which lets FormatByExtension take an extension or a whole path.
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
  for (const auto& f : Formats())
    if (Matches(f, ext)) return &f;
  return nullptr;
}

const FormatInfo* FormatByEditorSource(int sourceType) {
  // Rows the editor does not read hold kSourceUnknown, so without this test a lookup of 0 would
  // return one of them.
  if (!IsFormatSource(sourceType)) return nullptr;
  for (const auto& f : Formats())
    if (f.editorSourceType == sourceType) return &f;
  return nullptr;
}

const FormatInfo* FormatByPlayerSource(int sourceType) {
  if (!IsFormatSource(sourceType)) return nullptr;
  for (const auto& f : Formats())
    if (f.playerSourceType == sourceType) return &f;
  return nullptr;
}

// A mail-text row may share its target number with the plain row, so mail rows are passed over.
const FormatInfo* FormatByTarget(int targetKind) {
  for (const auto& f : Formats())
    if (f.targetKind == targetKind && !f.mailText) return &f;
  return nullptr;
}

const FormatInfo* FormatForOutputName(std::string_view name) {
  for (const auto& f : Formats()) {
    if (f.targetKind == kTargetNone) continue;
    if (f.key == name) return &f;
    // Both key and extensions of a row are tried before the next row, so an earlier row's
    // extension wins over a later row's key.
    for (int i = 0; i < f.writtenExtensions && i < int(f.extensions.size()); ++i)
      if (!f.extensions[i].empty() && f.extensions[i].substr(1) == name) return &f;
  }
  return nullptr;
}

const FormatInfo* FormatForInputName(std::string_view name) {
  for (const auto& f : Formats()) {
    if (!f.Reads()) continue;
    if (f.key == name) return &f;
    for (auto e : f.extensions)
      if (!e.empty() && e.substr(1) == name) return &f;
  }
  return nullptr;
}

bool HoldsFormatMark(const FormatInfo& f, std::span<const uint8_t> file) {
  // Only the first slot is tested, so a row with a single mark must put it there.
  if (f.marks[0].empty()) return true;
  std::vector<uint8_t> plain;
  // `file` now views `plain`, which therefore has to outlive the search below.
  if (f.mailDecode && f.mailDecode(file, plain)) file = plain;
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  // An empty mark must be skipped, since find would report it at position 0 of any text.
  for (std::string_view mark : f.marks)
    if (!mark.empty() && text.find(mark) != std::string_view::npos) return true;
  return false;
}

}  // namespace tonbo
