// The COM run time as far as the programs use it: per-thread initialisation, interface identities and
// the creation of the built-in classes.
//
// CoInitializeEx answers as the device does: S_OK for the first call of a thread, S_FALSE for a further
// call in the same mode, RPC_E_CHANGED_MODE when the thread was initialised in the other mode; each
// successful call needs a CoUninitialize.
//
// CoCreateInstance knows the classes built into the layer (the imaging factory of platform/imaging.h);
// any other class identity answers REGDB_E_CLASSNOTREG. It needs COM initialised on the calling thread.
#pragma once

#include <cstring>

#include "platform/types.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

#define CLASS_E_NOAGGREGATION static_cast<HRESULT>(0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE static_cast<HRESULT>(0x80040111u)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154u)
#define CO_E_NOTINITIALIZED static_cast<HRESULT>(0x800401F0u)

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID& REFGUID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The base of every interface. Reference counts are atomic: objects may be shared between threads.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are freed by their last Release, never deleted through an interface
};

HRESULT CoInitializeEx(LPVOID reserved, DWORD co_init);
void CoUninitialize();

// Creates an object of a built-in class and asks it for `iid`. `*object` is null on every failure:
// E_POINTER without `object`, CLASS_E_NOAGGREGATION with an outer object, CO_E_NOTINITIALIZED when the
// thread has not called CoInitializeEx, REGDB_E_CLASSNOTREG for an unknown class or a context without
// CLSCTX_INPROC_SERVER, else what the class answers (E_NOINTERFACE for an interface it does not have).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);
