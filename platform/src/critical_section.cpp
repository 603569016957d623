// Critical sections (recursive mutexes) and interlocked counters.
#include <mutex>

#include "platform/sync.h"

// The mutex lives on the heap behind the section's lock field. The other functions use that field
// unchecked, so this call must come first.
void InitializeCriticalSection(CRITICAL_SECTION* section) { section->lock = new std::recursive_mutex(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  // No thread may hold or wait for the section at this point.
  delete static_cast<std::recursive_mutex*>(section->lock);
  section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  // The owning thread may enter again, and must leave once for each entry.
  static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  // Doesn't wait. It can also succeed when the calling thread is already inside, and that entry
  // needs its own leave.
  return static_cast<std::recursive_mutex*>(section->lock)->try_lock() ? TRUE : FALSE;
}

// Increment and decrement return the new value, so a reference count has run out when the
// decrement gives 0.
LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  // Returns the value from before the addition: adding 3 to 5 stores 8 and returns 5.
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the current value into comparand; on a match comparand
  // already equals it. Either way the old value is returned, so the exchange took place exactly
  // when the result equals the comparand passed in.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
