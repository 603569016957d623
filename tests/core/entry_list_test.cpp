/*
 * Checks the list helpers for queue entries and plain paths on small lists: insertion, removal,
 * search and copying a text out. Indexes start at 0, and a miss gives false, -1 or null.
 */
#include "core/entry_list.h"

#include <gtest/gtest.h>

TEST(EntryList, NodesKeepOrderAndOwnTheirTexts) {
  EntryList list;
  WCHAR text[8] = u"b.mp3";
  AppendEntry(list, text, 2, 7);
  text[0] = u'x';  // the node holds its own copy
  AppendEntry(list, u"d.mp3");
  InsertEntry(list, 0, u"a.mp3");
  InsertEntry(list, 2, u"c.mp3");
  InsertEntry(list, 99, u"e.mp3");  // past the end appends
  AppendEntry(list, nullptr);
  ASSERT_EQ(list.size(), 6u);
  const char16_t* expected[] = {u"a.mp3", u"b.mp3", u"c.mp3", u"d.mp3", u"e.mp3", u""};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].text, expected[i]) << i;
  EXPECT_EQ(list[1].flag, 2);
  EXPECT_EQ(list[1].value, 7u);
  EXPECT_EQ(list[0].flag, 0);
  EXPECT_EQ(list[0].value, 0u);

  EXPECT_TRUE(RemoveEntry(list, 2));
  // Five entries are left after the removal, so 5 is the first index out of range.
  EXPECT_FALSE(RemoveEntry(list, 5));
  EXPECT_EQ(list[2].text, u"d.mp3");
  ClearEntries(list);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(RemoveEntry(list, 0));
}

TEST(EntryList, FindIsExactAndReturnsTheFirstMatchFromAStart) {
  StringList songs;
  for (const char16_t* s : {u"\\M\\a.mp3", u"\\M\\A.mp3", u"\\M\\a.mp3", u"\\M\\a.mp"})
    AppendString(songs, s);
  EXPECT_EQ(FindString(songs, u"\\M\\a.mp3"), 0);
  // The result counts from the head of the list, not from the start index; the entry at 1 differs
  // in case and is passed over.
  EXPECT_EQ(FindString(songs, u"\\M\\a.mp3", 1), 2);
  EXPECT_EQ(FindString(songs, u"\\M\\A.mp3"), 1);
  EXPECT_EQ(FindString(songs, u"\\m\\a.mp3"), -1);
  EXPECT_EQ(FindString(songs, u"\\M\\a.mp3", 3), -1);
  EXPECT_EQ(FindString(songs, u"\\M\\a.mp3", 100), -1);
  EXPECT_EQ(FindString(StringList(), u""), -1);

  EntryList queue;
  AppendEntry(queue, u"x");
  AppendEntry(queue, u"y");
  EXPECT_EQ(FindEntry(queue, u"y"), 1);
  EXPECT_EQ(FindEntry(queue, nullptr), -1);
  EXPECT_EQ(EntryAt(queue, 1), &queue[1]);
  EXPECT_EQ(EntryAt(queue, 2), nullptr);
  EXPECT_EQ(EntryAt(queue, -1), nullptr);
}

TEST(EntryList, CopyRefusesATextLongerThanTheBuffer) {
  WCHAR buffer[6] = u"old";
  EXPECT_TRUE(CopyEntryText(u"abcde", buffer, 6));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  // Six characters need a seventh place for the terminator. The text is refused instead of cut,
  // and the buffer is emptied so that the old text can't pass for the new one.
  EXPECT_FALSE(CopyEntryText(u"abcdef", buffer, 6));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(CopyEntryText(u"", buffer, 0));
}
