// The list view: items with a key and a shown text, special head rows, scrolling and pen input.
#pragma once

#include <cstddef>

#include "platform/types.h"

class ListView {
 public:
  // The number of ordinary items (special rows not counted).
  int32_t GetItemCount();
  // Starts a walk over the ordinary items' keys in list order.
  void BeginKeys();
  // The next key into a buffer of `size` characters; false at the end.
  bool NextKey(WCHAR* buffer, size_t size);
  // The key of a random ordinary item; false when there is none.
  bool GetRandomKey(WCHAR* buffer, size_t size);
  // Appends an ordinary item.
  void AddItem(const WCHAR* key, const WCHAR* text);
};
