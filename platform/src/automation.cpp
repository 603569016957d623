// Counted wide strings and variants.
#include "platform/automation.h"

#include <cstdlib>
#include <cstring>

namespace {

// Longest BSTR in characters: its byte length must fit the 32-bit prefix.
constexpr UINT kMaxChars = 0x3FFFFFF0u;

}  // namespace

// Builds one heap block: a 32-bit byte count, the characters, then a terminating zero. The
// returned pointer is just past the count, so a length of 3 takes 4 + 6 + 2 = 12 bytes and stores
// 6. With a null text the characters are zero-filled.
BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
  if (length > kMaxChars) return nullptr;
  const size_t bytes = static_cast<size_t>(length) * sizeof(WCHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(WCHAR)));
  if (!block) return nullptr;
  const uint32_t prefix = static_cast<uint32_t>(bytes);
  std::memcpy(block, &prefix, sizeof(prefix));
  BSTR result = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
  if (text)
    std::memcpy(result, text, bytes);
  else
    std::memset(result, 0, bytes);
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const WCHAR* text) {
  if (!text) return nullptr;
  size_t length = 0;
  while (text[length]) {
    // The limit is checked while counting, so the cast to UINT below can't lose bits.
    if (++length > kMaxChars) return nullptr;
  }
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  // Steps back over the prefix to the address malloc returned, so only strings made by the
  // allocators above may be passed.
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t prefix;
  // The length comes from the prefix and not from a scan, so embedded zeros count.
  std::memcpy(&prefix, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof(prefix));
  return prefix / sizeof(WCHAR);
}

void VariantInit(VARIANT* variant) {
  if (!variant) return;
  std::memset(variant, 0, sizeof(*variant));
  variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* variant) {
  if (!variant) return E_INVALIDARG;
  switch (variant->vt) {
    case VT_BSTR:
      SysFreeString(variant->bstrVal);
      break;
    case VT_DISPATCH:
      if (variant->pdispVal) variant->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (variant->punkVal) variant->punkVal->Release();
      break;
    default:
      break;
  }
  // Resetting the type means a second clear finds VT_EMPTY and releases nothing twice.
  VariantInit(variant);
  return S_OK;
}
