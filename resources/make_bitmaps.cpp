// Writes the button bitmaps (16 × 16, 4 bits per pixel) and the note symbols
// (11 × 18, 1 bit per pixel) of bitmap_art.h as BMP files:
//
//   make_bitmaps OUTPUT_FOLDER
//
// The files in resources/bitmaps/ are this program's output; run it again
// after changing the art.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "resources/bitmap_art.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of `v`, low byte first as BMP needs on any host: 0x1234 becomes 34 12.
// Higher bits are dropped.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// Low half first, so the four bytes also come out little-endian.
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Rgb {
  uint8_t red, green, blue;
};

// A bottom-up BMP with a full colour table; `index(x, y)` gives a pixel's
// colour index, y counted from the top.
template <class Index>
Bytes Bmp(int width, int height, int bits, const std::vector<Rgb>& colours, Index index) {
  // Each row is padded to a multiple of four bytes: 16 pixels of 4 bits are 64 bits, giving 8
  // bytes; 11 pixels of 1 bit give 4.
  const int rowBytes = (width * bits + 31) / 32 * 4;
  const uint32_t tableBytes = uint32_t(colours.size()) * 4;
  // The pixels start after the 14-byte file header, the 40-byte info header and the table. A note
  // with its two colours has offset 62 and 18 rows of 4 bytes, 134 bytes in all.
  const uint32_t offset = 14 + 40 + tableBytes;
  const uint32_t imageBytes = uint32_t(rowBytes * height);
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint32_t(bits));
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);  // every colour of the table is used
  Put32(out, 0);
  // Table entries are stored blue, green, red and a zero byte, the reverse of Rgb's order.
  for (const Rgb& c : colours) {
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  // The positive height in the header means the bottom row comes first, so y runs downwards here
  // while `index` still counts from the top.
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(size_t(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0; at
      // 1 bit, x = 10 lands in byte 1, shifted by 5. An index must fit in `bits`, or it would
      // spill into its neighbour.
      row[size_t(bit / 8)] |= uint8_t(index(x, y) << (8 - bits - bit % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_bitmaps OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  namespace art = tonbo::art;

  std::vector<Rgb> colours;
  // Pixels store what PaletteIndex returns, so the table must keep the order those indices count
  // in.
  for (const art::PaletteColour& c : art::kPalette) colours.push_back({c.red, c.green, c.blue});
  for (const auto& [name, rows] : art::AllButtons()) {
    for (const std::string& row : rows) {
      // Checked before Bmp runs, because the lambda below indexes the row without a bounds check
      // and a negative colour index would corrupt the packed bits.
      if (row.size() != 16) {
        std::cerr << name << ": a row of " << row.size() << " pixels\n";
        return 1;
      }
      for (char c : row)
        if (art::PaletteIndex(c) < 0) {
          std::cerr << name << ": no colour '" << c << "'\n";
          return 1;
        }
    }
    const Bytes bmp = Bmp(16, 16, 4, colours,
                          [&](int x, int y) { return art::PaletteIndex(rows[size_t(y)][size_t(x)]); });
    if (!Write(folder + "/" + name + ".bmp", bmp)) return 1;
  }

  // Index 0 is ink and 1 is paper; the lambda below gives 0 for 'X' and 1 for whatever else a row
  // holds.
  const std::vector<Rgb> inkAndPaper = {{0, 0, 0}, {0xFF, 0xFF, 0xFF}};
  // Codes and file names count from 1, the array from 0: NOTE_1.bmp comes from kNotes[0].
  for (int code = 1; code <= 13; ++code) {
    const art::NoteRows& rows = art::kNotes[code - 1];
    for (const char* row : rows)
      if (std::string(row).size() != size_t(art::kNoteWidth)) {
        std::cerr << "note " << code << ": a row of the wrong width\n";
        return 1;
      }
    const Bytes bmp = Bmp(art::kNoteWidth, art::kNoteHeight, 1, inkAndPaper,
                          [&](int x, int y) { return rows[size_t(y)][size_t(x)] == 'X' ? 0 : 1; });
    if (!Write(folder + "/NOTE_" + std::to_string(code) + ".bmp", bmp)) return 1;
  }
  return 0;
}
