#pragma once
// What a saved editor document holds, as `tonbo dump --editor` reads it:
// the part's (length code, pitch) pairs, empty when the file cannot be read.
// For the whole-program tests, which look at the files the editor writes.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "xvfb_support.h"

namespace tonbo {

inline std::vector<std::pair<int, int>> EditorEntries(const std::string& path) {
  const auto out = xvfb::Shell(std::string(TONBO_EXE) + " dump " + test_support::Quoted(path) +
                               " --editor 2>/dev/null");
  std::vector<std::pair<int, int>> entries;
  if (out.status != 0) return entries;
  const auto json = nlohmann::json::parse(out.text, nullptr, false);
  if (json.is_discarded()) return entries;
  for (const auto& e : json["editor"]["entries"]) entries.emplace_back(e[0].get<int>(), e[1].get<int>());
  return entries;
}

}  // namespace tonbo
