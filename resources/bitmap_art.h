/*
 * Holds the button images and note symbols as text and derives the greyed buttons from the
 * coloured ones. A button pixel is a key of kPalette, and PaletteIndex turns it into the number a
 * 4-bit bitmap stores. AllButtons brings the images together: it copies kButtons and then runs
 * Greyed on each source named in kGreyedButtons. The notes stay apart from this path, with an
 * alphabet of two characters in which '.' is paper and not the button face. The tables are
 * constants and each call builds its result afresh, so there is no order of calls to keep.
 */
#pragma once
// The pixels of the button bitmaps and the note symbols, one character a
// pixel. make_bitmaps writes them as the BMP files in bitmaps/; the widgets
// tests check that the files hold exactly these pixels.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tonbo::art {

// The 16 colours of a 4-bit bitmap, in the order of its colour table.
struct PaletteColour {
  // Must be unique within the palette, because the lookup stops at the first match. Case matters:
  // 'B' is full blue and 'b' half-bright blue.
  char key;
  // Red comes first here, while the colour table of a BMP file stores blue first, so the bytes
  // cannot be copied across as they stand.
  uint8_t red, green, blue;
};
// The position in the array is the pixel value: '.' is 7, 'd' is 8 and 'W' is 15. Moving an entry
// therefore changes the number of every pixel drawn with its key, and the order has to agree with
// the colour table written beside the pixels.
inline constexpr PaletteColour kPalette[16] = {
    {'K', 0x00, 0x00, 0x00}, {'r', 0x80, 0x00, 0x00}, {'g', 0x00, 0x80, 0x00}, {'y', 0x80, 0x80, 0x00},
    {'b', 0x00, 0x00, 0x80}, {'m', 0x80, 0x00, 0x80}, {'c', 0x00, 0x80, 0x80}, {'.', 0xC0, 0xC0, 0xC0},
    {'d', 0x80, 0x80, 0x80}, {'R', 0xFF, 0x00, 0x00}, {'G', 0x00, 0xFF, 0x00}, {'Y', 0xFF, 0xFF, 0x00},
    {'B', 0x00, 0x00, 0xFF}, {'M', 0xFF, 0x00, 0xFF}, {'C', 0x00, 0xFF, 0xFF}, {'W', 0xFF, 0xFF, 0xFF},
};
// '.' is the buttons' face grey, so an image blends into the button.
inline constexpr char kFace = '.';

// Searches the palette from the start, so 'b' gives 4 and 'B' gives 12. Sixteen entries are few
// enough that no reverse table is needed.
inline int PaletteIndex(char key) {
  for (int i = 0; i < 16; ++i)
    if (kPalette[i].key == key) return i;
  // No palette key, as with the 'X' of the note symbols. Check for it before packing a pixel into
  // four bits, where -1 would pass for 15, white.
  return -1;
}

using ButtonRows = std::array<const char*, 16>;

// One image of 16 × 16 pixels. The type fixes the number of rows but not their length, so whoever
// edits a drawing must keep each row at exactly 16 characters.
struct ButtonArt {
  // The name by which kGreyedButtons refers to its source and under which AllButtons returns the
  // image, so renaming a button means changing both tables and every user of the name.
  const char* name;
  // Greyed reads 16 characters of each row without looking for the end. In a row of 15 the
  // terminating zero would be read as the last pixel and, not being kFace, would count as part of
  // the shape. A row left out altogether would be a null pointer, which cannot be read or copied.
  ButtonRows rows;
};

// The pixels keep their layout as drawn, one row a line.
// clang-format off
inline constexpr ButtonArt kButtons[] = {
    {"BITMAP_PLAY", {
        "................",
        "....K...........",
        "....KK..........",
        "....KGKK........",
        "....KGggK.......",
        "....KGgggKK.....",
        "....KGgggggK....",
        "....KGggggggKK..",
        "....KGgggggK....",
        "....KGgggKK.....",
        "....KGggK.......",
        "....KGKK........",
        "....KK..........",
        "....K...........",
        "................",
        "................",
    }},
    {"BITMAP_STOP", {
        "................",
        "................",
        "................",
        "....KKKKKKKKK...",
        "....KBBBBBBBK...",
        "....KBbbbbbbK...",
        "....KBbbbbbbK...",
        "....KBbbbbbbK...",
        "....KBbbbbbbK...",
        "....KBbbbbbbK...",
        "....KBbbbbbbK...",
        "....KKKKKKKKK...",
        "................",
        "................",
        "................",
        "................",
    }},
    {"BITMAP_PAUSE", {
        "................",
        "................",
        "................",
        "...KKKK..KKKK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KBbK..KBbK...",
        "...KKKK..KKKK...",
        "................",
        "................",
        "................",
        "................",
    }},
    {"BITMAP_OPEN", {
        "................",
        "................",
        "................",
        ".KKKK...........",
        "KYYYYK..........",
        "KYYYYYKKKKKKK...",
        "KYyyyyyyyyyyK...",
        "KYyyyyyyyyyyK...",
        "KYyyKKKKKKKKKKKK",
        "KYyKWWWWWWWWWWK.",
        "KYKWYYYYYYYYYK..",
        "KKWYYYYYYYYYK...",
        "KKKKKKKKKKKK....",
        "................",
        "................",
        "................",
    }},
    {"BITMAP_FLAT", {
        "................",
        ".....K..........",
        ".....K..........",
        ".....K..........",
        ".....K..........",
        ".....K..........",
        ".....K..........",
        ".....K.KKK......",
        ".....KKK.KK.....",
        ".....KK...KK....",
        ".....K....KK....",
        ".....K...KK.....",
        ".....K..KK......",
        ".....K.KK.......",
        ".....KKK........",
        "................",
    }},
    {"BITMAP_SHARP", {
        "................",
        ".........K......",
        "......K..K......",
        "......K..K......",
        "......K.KKKK....",
        "....KKKKKKKK....",
        "....KKKK.K......",
        "......K..K......",
        "......K..K......",
        "......K.KKKK....",
        "....KKKKKKKK....",
        "....KKKK.K......",
        "......K..K......",
        "......K..K......",
        "......K.........",
        "................",
    }},
    {"BITMAP_PLAYBACK", {
        "................",
        "................",
        "...KKK......K...",
        "...KBK.....KK...",
        "...KBK....KBK...",
        "...KBK...KBbK...",
        "...KBK..KBbbK...",
        "...KBK.KBbbbK...",
        "...KBK..KbbbK...",
        "...KBK...KbbK...",
        "...KBK....KbK...",
        "...KBK.....KK...",
        "...KKK......K...",
        "................",
        "................",
        "................",
    }},
    {"BITMAP_PLAYNEXT", {
        "................",
        "................",
        "...K......KKK...",
        "...KK.....KBK...",
        "...KBK....KBK...",
        "...KBbK...KBK...",
        "...KBbbK..KBK...",
        "...KBbbbK.KBK...",
        "...KBbbK..KBK...",
        "...KBbK...KBK...",
        "...KBK....KBK...",
        "...KK.....KBK...",
        "...K......KKK...",
        "................",
        "................",
        "................",
    }},
};
// clang-format on

// The greyed look of a button image: its shape in dark grey over a white
// copy one pixel right and down, as a disabled control is drawn.
inline std::array<std::string, 16> Greyed(const ButtonRows& rows) {
  // Works on a separate copy, because both passes have to read the original shape.
  std::array<std::string, 16> out;
  // Starts as plain face colour, so whatever neither pass touches blends into the button.
  out.fill(std::string(16, kFace));
  // First pass, the white copy. A shape pixel in the last column or the last row has no place for
  // its copy, and the bounds test leaves it out. Any key other than '.' counts as shape, so
  // outline and filling are treated alike.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (rows[y][x] != kFace && x + 1 < 16 && y + 1 < 16) out[y + 1][x + 1] = 'W';
  // Second pass, the grey shape. It must come after the white one, so that a pixel belonging to
  // both ends up grey. In BITMAP_PLAYBACK the row "...KKK......K..." puts white in columns 4, 5, 6
  // and 13 of the row below. That row, "...KBK.....KK...", then covers columns 4 and 5 again and
  // comes out as "...dddW....ddW..".
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (rows[y][x] != kFace) out[y][x] = 'd';
  return out;
}

// A rule for deriving an image rather than an image: no pixels are stored, so a change to the
// coloured drawing carries over to its greyed form.
struct GreyedArt {
  // The name the derived image gets in the result of AllButtons.
  const char* name;
  // Must match the name of an entry in kButtons exactly. A name that matches nothing produces no
  // image and no error.
  const char* from;
};
// The window shows these on its previous and next buttons while they are disabled. Another greyed
// button needs just a line here, provided its coloured form is in kButtons.
inline constexpr GreyedArt kGreyedButtons[] = {
    {"BITMAP_NPLAYBACK", "BITMAP_PLAYBACK"},
    {"BITMAP_NPLAYNEXT", "BITMAP_PLAYNEXT"},
};

// Every button image by name, the greyed ones derived.
inline std::vector<std::pair<std::string, std::array<std::string, 16>>> AllButtons() {
  // Comes to ten images: the eight of kButtons in their order, then the two greyed ones. The
  // strings are copies, so the caller may change them without touching the tables.
  std::vector<std::pair<std::string, std::array<std::string, 16>>> all;
  for (const ButtonArt& b : kButtons) {
    std::array<std::string, 16> rows;
    // Copies up to the terminating zero, so a row's length is taken over as drawn, neither padded
    // nor cut to 16.
    for (int y = 0; y < 16; ++y) rows[y] = b.rows[y];
    all.emplace_back(b.name, rows);
  }
  // Looks up the source of each greyed image by name. The comparison goes through std::string
  // because both names are plain pointers, and == between them would compare addresses instead of
  // text. The loop does not stop at a match, so a name used twice in kButtons would give two
  // greyed images.
  for (const GreyedArt& g : kGreyedButtons)
    for (const ButtonArt& b : kButtons)
      if (std::string(b.name) == g.from) all.emplace_back(g.name, Greyed(b.rows));
  return all;
}

// The note symbols, 11 × 18, for LengthCodes 1..13: 'X' ink, '.' paper.
inline constexpr int kNoteWidth = 11;
// Part of the NoteRows type, so a drawing with too many rows does not compile. The width is not
// checked that way: each row has to be kept at kNoteWidth characters by hand.
inline constexpr int kNoteHeight = 18;
using NoteRows = std::array<const char*, kNoteHeight>;

// The length code less one is the index: code 5, the quarter, is kNotes[4], and code 0 has no
// entry. The drawings share one layout, which a new or changed symbol should keep. The head fills
// rows 13 to 17, hollow for whole and half notes, and every stem stands in column 6 with its flags
// to the right. A dot takes columns 8 and 9 of rows 14 and 15, and a triplet's 3 the first three
// columns of rows 0 to 4.
inline constexpr NoteRows kNotes[13] = {
    // 1 whole
    {
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        "...........",
        ".XXXXXX....",
        "XX...XXX...",
        "XX....XX...",
        "XXX...XX...",
        ".XXXXXX....",
    },
    // 2 dotted half
    {
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XX..XX.XX.",
        "XX...XX.XX.",
        "XX..XX.....",
        ".XXXX......",
    },
    // 3 half
    {
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XX..XX....",
        "XX...XX....",
        "XX..XX.....",
        ".XXXX......",
    },
    // 4 dotted quarter
    {
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX.XX.",
        "XXXXXXX.XX.",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 5 quarter
    {
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 6 dotted eighth
    {
        "......XX...",
        "......XXX..",
        "......X.XX.",
        "......X..XX",
        "......X...X",
        "......X...X",
        "......X..X.",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX.XX.",
        "XXXXXXX.XX.",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 7 eighth
    {
        "......XX...",
        "......XXX..",
        "......X.XX.",
        "......X..XX",
        "......X...X",
        "......X...X",
        "......X..X.",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 8 sixteenth
    {
        "......XX...",
        "......XXX..",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......X..XX",
        "......X...X",
        "......X...X",
        "......X..X.",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 9 thirty-second
    {
        "......XX...",
        "......XXX..",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......X..XX",
        "......X...X",
        "......X...X",
        "......X..X.",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 10 sixty-fourth
    {
        "......XX...",
        "......XXX..",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......XX.XX",
        "......XXX.X",
        "......X.XX.",
        "......X..XX",
        "..XXXXX...X",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 11 half-note triplet
    {
        "XXX...X....",
        "..X...X....",
        ".XX...X....",
        "..X...X....",
        "XXX...X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XX..XX....",
        "XX...XX....",
        "XX..XX.....",
        ".XXXX......",
    },
    // 12 quarter-note triplet
    {
        "XXX...X....",
        "..X...X....",
        ".XX...X....",
        "..X...X....",
        "XXX...X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
    // 13 eighth-note triplet
    {
        "XXX...XX...",
        "..X...XXX..",
        ".XX...X.XX.",
        "..X...X..XX",
        "XXX...X...X",
        "......X...X",
        "......X..X.",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "......X....",
        "..XXXXX....",
        ".XXXXXX....",
        "XXXXXXX....",
        "XXXXXX.....",
        ".XXXX......",
    },
};

}  // namespace tonbo::art
