// The global music lists and the node operations on them.
#include "core/entry_list.h"

// The lists' counts (the lists themselves are defined with the other globals in core/globals.cpp).
int32_t QueueCount = 0;
int32_t LibrarySongCount = 0;
int32_t CurrentFolderCount = 0;
int32_t PlayListFileCount = 0;
int32_t LibraryFolderCount = 0;
int32_t AlbumFlowSongCount = 0;

namespace {

// A null pointer must be caught here, since a string cannot be constructed from one.
std::u16string TextOf(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

template <typename List>
int32_t FindText(const List& list, const std::u16string& (*text_of)(const typename List::value_type&),
                 const WCHAR* text, size_t from) {
  // One search serves both list types through the accessor. A null text looks for an empty one,
  // and a start past the end gives -1.
  const std::u16string wanted = TextOf(text);
  for (size_t i = from; i < list.size(); ++i) {
    if (text_of(list[i]) == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}

// Returning references lets the search compare without copying each text.
const std::u16string& EntryText(const ListEntry& entry) { return entry.text; }
const std::u16string& PlainText(const std::u16string& text) { return text; }

}  // namespace

void AppendEntry(EntryList& list, const WCHAR* text, BYTE flag, uint32_t value) {
  // The node copies the text before the list grows, so the text may come from a node of the same
  // list.
  list.push_back(ListEntry{TextOf(text), flag, value});
}

void InsertEntry(EntryList& list, size_t position, const WCHAR* text, BYTE flag, uint32_t value) {
  // Position 9 in a list of 3 becomes 3, the end; an iterator beyond that would be invalid.
  if (position > list.size()) position = list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), ListEntry{TextOf(text), flag, value});
}

void AppendString(StringList& list, const WCHAR* text) { list.push_back(TextOf(text)); }

void InsertString(StringList& list, size_t position, const WCHAR* text) {
  if (position > list.size()) position = list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), TextOf(text));
}

bool RemoveEntry(EntryList& list, size_t position) {
  if (position >= list.size()) return false;
  // Later nodes move down by one, so pointers to them no longer refer to the same node.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

bool RemoveString(StringList& list, size_t position) {
  if (position >= list.size()) return false;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

void ClearEntries(EntryList& list) { list.clear(); }
void ClearStrings(StringList& list) { list.clear(); }

int32_t FindEntry(const EntryList& list, const WCHAR* text, size_t from) {
  return FindText(list, EntryText, text, from);
}

int32_t FindString(const StringList& list, const WCHAR* text, size_t from) {
  return FindText(list, PlainText, text, from);
}

ListEntry* EntryAt(EntryList& list, int32_t position) {
  // A failed search's -1 can be passed straight in and gives null.
  if (position < 0 || static_cast<size_t>(position) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(position)];
}

bool CopyEntryText(const std::u16string& text, WCHAR* dest, size_t size) {
  if (!dest || size == 0) return false;
  // The size includes the terminator: five characters need a buffer of six.
  if (text.size() >= size) {
    dest[0] = 0;
    return false;
  }
  text.copy(dest, text.size());
  // copy writes no terminator of its own.
  dest[text.size()] = 0;
  return true;
}
