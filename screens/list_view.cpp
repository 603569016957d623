// The list view.
#include "screens/list_view.h"

// not built yet: counts the ordinary items.
int32_t ListView::GetItemCount() { return 0; }
// not built yet: starts the key walk.
void ListView::BeginKeys() {}
// not built yet: copies the next key.
bool ListView::NextKey(WCHAR*, size_t) { return false; }
// not built yet: copies a random item's key.
bool ListView::GetRandomKey(WCHAR*, size_t) { return false; }
// not built yet: appends an item.
void ListView::AddItem(const WCHAR*, const WCHAR*) {}
