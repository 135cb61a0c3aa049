// The core pieces every reader and writer stands on: buffers, the bounded
// reader, stream items, the reader rules and the conversion state.
#include <gtest/gtest.h>

#include "core/buffer.h"
#include "core/byte_reader.h"
#include "core/conversion_state.h"
#include "core/stream_builder.h"
#include "core/stream_items.h"

namespace tonbo {
namespace {

TEST(FixedBuffer, DropsWritesPastCapacity) {
  FixedBuffer b(3);
  EXPECT_TRUE(b.Put(1));
  EXPECT_TRUE(b.Put16(0x0203));
  EXPECT_FALSE(b.Put(4));
  EXPECT_EQ(b.length(), 3u);
  EXPECT_EQ(b.At(3), 0);  // beyond the length reads 0
  b.Set(7, 9);            // outside: ignored
  EXPECT_FALSE(b.Insert(0, 9));
}

TEST(FixedBuffer, InsertMovesTheRestUp) {
  FixedBuffer b(8);
  b.PutText("abc");
  ASSERT_TRUE(b.Insert(1, 'x'));
  EXPECT_EQ(std::string(b.view().begin(), b.view().end()), "axbc");
}

// A copy holds the written bytes; a buffer moved from has no room left, so
// a later write is refused instead of going through a null pointer.
TEST(FixedBuffer, CopiesKeepTheBytesAndAMovedFromBufferTakesNoWrites) {
  FixedBuffer a(8);
  a.PutText("abc");
  FixedBuffer copy = a;
  EXPECT_EQ(std::string(copy.view().begin(), copy.view().end()), "abc");
  EXPECT_EQ(copy.capacity(), 8u);
  copy.SetLength(5);  // uncovered bytes read as zero
  EXPECT_EQ(copy.At(4), 0);

  FixedBuffer moved = std::move(a);
  EXPECT_EQ(moved.length(), 3u);
  EXPECT_EQ(a.capacity(), 0u);  // NOLINT(bugprone-use-after-move): the state after a move is the point
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(a.Put(1));
  EXPECT_FALSE(a.Put32(1));
  EXPECT_FALSE(a.PutText("x"));
  a = std::move(moved);
  EXPECT_EQ(std::string(a.view().begin(), a.view().end()), "abc");
}

TEST(ByteReader, ReadsPastTheEndAsEndOfInput) {
  const uint8_t data[] = {1, 2};
  ByteReader r(data);
  EXPECT_EQ(r.Peek(1), 2);
  EXPECT_EQ(r.Peek(2), kEndOfInput);
  EXPECT_EQ(r.Next(), 1);
  EXPECT_FALSE(r.ReadBE(2).has_value());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Next(), kEndOfInput);
  EXPECT_FALSE(r.LooksAt("x"));
}

TEST(StreamItems, TellsItemsByTheirFirstByte) {
  const uint8_t s[] = {0x00, 0x78, 60, 0x00, 0xF0, 0x00, 0x00, 0x01, 0xFC, 5, 0xFF, 62, 0x01};
  StreamItem a = ItemAt(s, 2);
  EXPECT_EQ(a.kind, ItemKind::Note);
  EXPECT_EQ(a.duration, 0x00F0u);
  StreamItem b = NextItem(s, a);
  EXPECT_EQ(b.kind, ItemKind::Rest);
  EXPECT_EQ(b.duration, 1u);
  StreamItem c = NextItem(s, b);
  EXPECT_EQ(c.kind, ItemKind::Control);
  EXPECT_EQ(c.value, 5);
  EXPECT_EQ(NextItem(s, c).kind, ItemKind::TrackEnd);
  // A note cut off by the end of the stream reads as the end.
  EXPECT_EQ(ItemAt(s, 11).kind, ItemKind::End);
  const uint8_t high[] = {0, 0, 0x90, 0, 1};
  EXPECT_EQ(ItemAt(high, 2).Pitch(), 127);
}

TEST(StreamBuilder, WritesTheReaderRules) {
  ConversionState st;
  st.Title.Assign(std::string_view("old"));
  MelodyStream out;
  StreamBuilder b(st, out);
  EXPECT_TRUE(st.Title.empty());  // reset
  EXPECT_EQ(out.Tempo(), 120);
  b.SetTempo(150);
  b.AddRest(70000);
  b.NoteLeadingRest(true);
  b.FlushRest();
  b.PutNoteSplit(60, 65536);
  b.BeginTrack(1);
  b.Finish(2);
  EXPECT_EQ(st.Tempo, 150);
  EXPECT_EQ(st.LeadingRest, 70000);
  EXPECT_EQ(st.TrackCount, 2);
  EXPECT_EQ(st.TrackOffset[1], int(out.length()));
  const auto v = out.view();
  // 70000 = 65535 + 4465 (0x1171); the note splits into 65535 and a 1-tick rest.
  const std::vector<uint8_t> expected{0x00, 0x96, 0, 0xFF, 0xFF, 0, 0x11, 0x71, 60, 0xFF, 0xFF, 0, 0, 1, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.end()), expected);
}

TEST(StreamBuilder, AFullStreamTakesOnlyWholeItems) {
  ConversionState st;
  MelodyStream out;
  StreamBuilder b(st, out);
  out.SetLength(out.capacity() - 4);
  // Rest time far beyond what fits: one item, then the rest is dropped.
  b.AddRest(uint64_t(1) << 50);
  b.FlushRest();
  EXPECT_EQ(out.length(), out.capacity() - 1);
  EXPECT_EQ(b.pendingRest(), 0u);
  b.PutNoteSplit(60, 100);
  b.PutControl(0xFC, 1);
  EXPECT_EQ(out.length(), out.capacity() - 1);
  b.PutByte(0xFF);
  EXPECT_EQ(out.length(), out.capacity());
}

// Long rests and notes as items of 65535 ticks, many more than one block of
// them, with room and at a stream that fills up on the way. The expected
// items are made one by one here.
TEST(StreamBuilder, LongRestsAndNotesSplitIntoWholeItems) {
  struct Case {
    int pitch;  // 0: a rest through FlushRest; else a note through PutNoteSplit
    uint64_t ticks;
    std::size_t room;  // bytes left in the stream
  };
  const Case cases[] = {
      {0, 200 * 65535ull + 7, 0x10000},    {0, 100 * 65535ull, 0x10000},     {0, 64 * 65535ull + 1, 0x10000},
      {0, 100 * 65535ull + 5, 70 * 3 + 2}, {0, 65 * 65535ull, 64 * 3},       {60, 130 * 65535ull + 9, 0x10000},
      {60, 3 * 65535ull, 0x10000},         {60, 200 * 65535ull, 65 * 3 + 1}, {60, 65536, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " ticks " << c.ticks << " room " << c.room);
    ConversionState st;
    MelodyStream out;
    StreamBuilder b(st, out);
    const std::size_t start = out.capacity() - c.room;
    out.SetLength(start);
    if (c.pitch == 0) {
      b.AddRest(c.ticks);
      b.FlushRest();
    } else {
      b.PutNoteSplit(c.pitch, c.ticks);
    }
    std::vector<uint8_t> expected;
    int code = c.pitch;
    for (uint64_t left = c.ticks; left > 0 && expected.size() + 3 <= c.room; code = 0) {
      const uint64_t part = left > 65535 ? 65535 : left;
      expected.insert(expected.end(), {uint8_t(code), uint8_t(part >> 8), uint8_t(part)});
      left -= part;
    }
    const auto v = out.view().subspan(start);
    EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.end()), expected);
    EXPECT_EQ(b.pendingRest(), 0u);
  }
}

TEST(ConversionState, ResetKeepsParametersAndDetailSettings) {
  ConversionState st;
  st.Velocity = 80;
  st.ShortNoteCut = 5;
  st.Tempo = 90;
  st.MinPitch[15] = 60;
  st.TransferProhibited = 1;
  ResetConversionState(st);
  EXPECT_EQ(st.Velocity, 80);
  EXPECT_EQ(st.ShortNoteCut, 5);
  EXPECT_EQ(st.Tempo, 120);
  EXPECT_EQ(st.MinPitch[15], 0);
  EXPECT_EQ(st.TransferProhibited, 0);
}

TEST(FixedText, KeepsAtMost255Bytes) {
  FixedText t;
  t.Assign(std::string(300, 'a'));
  EXPECT_EQ(t.view().size(), 255u);
  t.Assign(std::string_view("ab\0cd", 5));
  EXPECT_EQ(t.view(), "ab");
}

}  // namespace
}  // namespace tonbo
