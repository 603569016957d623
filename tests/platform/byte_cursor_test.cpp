/*
 * Checks a cursor that reads integers of fixed width, byte runs and literals from a caller's
 * buffer. Several cursors walk the same bytes, and a value comes out right only if the reads
 * before it advanced by exactly their own width. A read that does not fit must leave the position
 * as it was, and the output too where that is checked.
 */
#include "platform/byte_cursor.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(ByteCursorTest, NumbersInBothOrders) {
  const std::string b = "\x01\x02\x03\x04\x05\x06\x07\x08\x7F\xFF\x80\x01"s;
  ByteCursor c(b.data(), b.size());
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  ASSERT_TRUE(c.Be16(&u16));
  EXPECT_EQ(u16, 0x0102);
  ASSERT_TRUE(c.Le16(&u16));
  EXPECT_EQ(u16, 0x0403);
  ASSERT_TRUE(c.Be24(&u32));
  EXPECT_EQ(u32, 0x050607u);
  ASSERT_TRUE(c.U8(&u8));
  EXPECT_EQ(u8, 8);
  // Synchsafe: 7 bits a byte, the top bits ignored.
  ASSERT_TRUE(c.Synchsafe32(&u32));
  // The bytes 7F FF 80 01 lose their top bits and become 7F 7F 00 01, which gives 0x0FFFC001.
  EXPECT_EQ(u32, (0x7Fu << 21) | (0x7Fu << 14) | (0x00u << 7) | 0x01u);
  EXPECT_TRUE(c.AtEnd());
  ByteCursor d(b.data(), b.size());
  ASSERT_TRUE(d.Be64(&u64));
  EXPECT_EQ(u64, 0x0102030405060708ull);
  ASSERT_TRUE(d.Le32(&u32));
  EXPECT_EQ(u32, 0x0180FF7Fu);
  ByteCursor e(b.data(), b.size());
  ASSERT_TRUE(e.Le64(&u64));
  EXPECT_EQ(u64, 0x0807060504030201ull);
  ASSERT_TRUE(e.Be32(&u32));
  EXPECT_EQ(u32, 0x7FFF8001u);
}

TEST(ByteCursorTest, ReadsThatDoNotFitFailInPlace) {
  const std::string b = "abcdefg";
  ByteCursor c(b.data(), b.size());
  // Leaves 2 of the 7 bytes, so a request for 3 is the smallest that must fail.
  ASSERT_TRUE(c.Skip(5));
  uint32_t u32 = 7;
  uint64_t u64 = 7;
  const uint8_t* p = nullptr;
  EXPECT_FALSE(c.Be32(&u32));
  EXPECT_FALSE(c.Le64(&u64));
  EXPECT_FALSE(c.Synchsafe32(&u32));
  EXPECT_FALSE(c.Bytes(3, &p));
  EXPECT_FALSE(c.Skip(3));
  EXPECT_FALSE(c.Sees("fgh", 3));
  EXPECT_EQ(u32, 7u);
  EXPECT_EQ(c.Position(), 5u);
  EXPECT_EQ(c.Left(), 2u);
  EXPECT_TRUE(c.Sees("fg", 2));
  ASSERT_TRUE(c.Bytes(2, &p));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 2), "fg");
  EXPECT_TRUE(c.AtEnd());
  // A cursor at another place never goes past the end; an empty cursor reads nothing.
  EXPECT_EQ(c.At(100).Position(), b.size());
  // c stands at the end by now, so 'b' shows that At counts from the start of the buffer.
  EXPECT_EQ(c.At(1).Here()[0], 'b');
  char out[3];
  EXPECT_TRUE(c.At(4).Copy(out, 3));
  EXPECT_EQ(std::string(out, 3), "efg");
  ByteCursor empty(nullptr, 0);
  EXPECT_FALSE(empty.Skip(1));
  EXPECT_TRUE(empty.Skip(0));
  EXPECT_TRUE(empty.AtEnd());
}
