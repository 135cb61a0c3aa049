#include "editor/note_names.h"

#include <array>

#include "core/text_encoding.h"

namespace tonbo::pikola {
namespace {

// Nine names of two bytes each; ﾌｧ is two half-width characters.
const std::string& Names() {
  static const std::string names = Utf8ToCp932("休～ドレミﾌｧソラシ");
  return names;
}

// Per pitch modulo 12: the index of the name (2.. in Names()) and whether a
// sharp follows.
constexpr std::array<int, 12> kNameOfSemitone{2, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 8};
constexpr std::array<bool, 12> kSharp{false, true, false, true, false, false, true, false, true, false, true, false};

}  // namespace

std::string NoteNameCp932(int pitch) {
  if (pitch < 0) pitch = 0;
  if (pitch < 2) return Names().substr(std::size_t(2 * pitch), 2);
  const std::size_t s = std::size_t(pitch % 12);
  std::string name = Names().substr(std::size_t(2 * kNameOfSemitone[s]), 2);
  if (kSharp[s]) name += '#';
  return name;
}

}  // namespace tonbo::pikola
