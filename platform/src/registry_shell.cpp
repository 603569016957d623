// The shell's one-call registry helpers: open (or create), read or write one value, close.
#include <cstring>
#include <vector>

#include "platform/registry.h"
#include "platform/wide_string.h"

namespace {

// Reads a value whole: its type and bytes.
LONG ReadWhole(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD* type, std::vector<BYTE>* bytes) {
  HKEY k = nullptr;
  LONG r = RegOpenKeyExW(key, sub_key, 0, KEY_QUERY_VALUE, &k);
  if (r != ERROR_SUCCESS) return r;
  // The value may change between asking its size and reading it; ask again while it grows.
  for (int tries = 0; tries < 8; ++tries) {
    DWORD size = 0;
    r = RegQueryValueExW(k, value_name, nullptr, type, nullptr, &size);
    if (r != ERROR_SUCCESS) break;
    bytes->assign(size, 0);
    r = RegQueryValueExW(k, value_name, nullptr, type, bytes->data(), &size);
    if (r == ERROR_SUCCESS) bytes->resize(size);
    if (r != ERROR_MORE_DATA) break;
  }
  RegCloseKey(k);
  return r;
}

LONG WriteOne(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD type, const BYTE* data, DWORD size) {
  HKEY k = nullptr;
  LONG r =
      RegCreateKeyExW(key, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExW(k, value_name, 0, type, data, size);
  RegCloseKey(k);
  return r;
}

}  // namespace

HRESULT RegistryGetDWORD(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD* data) {
  if (!data) return E_INVALIDARG;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  LONG r = ReadWhole(key, sub_key, value_name, &type, &bytes);
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE);
  std::memcpy(data, bytes.data(), sizeof(DWORD));
  return S_OK;
}

HRESULT RegistryGetString(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, LPWSTR data, UINT room) {
  if (!data || room == 0) return E_INVALIDARG;
  data[0] = 0;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  LONG r = ReadWhole(key, sub_key, value_name, &type, &bytes);
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE);
  size_t chars = bytes.size() / sizeof(WCHAR);
  std::vector<WCHAR> text(chars);
  if (chars) std::memcpy(text.data(), bytes.data(), chars * sizeof(WCHAR));
  size_t length = wcsnlen(text.data(), chars);  // up to the first terminator, if stored
  if (length + 1 > room) return HRESULT_FROM_WIN32(ERROR_MORE_DATA);
  if (length) std::memcpy(data, text.data(), length * sizeof(WCHAR));
  data[length] = 0;
  return S_OK;
}

HRESULT RegistrySetDWORD(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD data) {
  LONG r = WriteOne(key, sub_key, value_name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  return HRESULT_FROM_WIN32(r);
}

HRESULT RegistrySetString(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, LPCWSTR data) {
  if (!data) return E_INVALIDARG;
  size_t length = wcsnlen(data, REG_MAX_VALUE_DATA / sizeof(WCHAR));
  if (length >= REG_MAX_VALUE_DATA / sizeof(WCHAR)) return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
  LONG r = WriteOne(key, sub_key, value_name, REG_SZ, reinterpret_cast<const BYTE*>(data),
                    static_cast<DWORD>((length + 1) * sizeof(WCHAR)));
  return HRESULT_FROM_WIN32(r);
}
