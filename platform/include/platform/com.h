// The COM run time as far as the programs use it: per-thread initialisation, interface identities and
// the creation of the built-in classes.
//
// CoInitializeEx answers as the device does: S_OK for the first call of a thread, S_FALSE for a further
// call in the same mode, RPC_E_CHANGED_MODE when the thread was initialised in the other mode; each
// successful call needs a CoUninitialize.
//
// CoCreateInstance knows the classes built into the layer (the imaging factory of platform/imaging.h)
// and the in-process servers registered in the registry: HKCR "CLSID\{...}\InprocServer32" names, in
// its default value, a shared object whose exported DllGetClassObject gives the class object. Loading
// code named by the registry is only done in the safe form: the path must be absolute and name a regular
// file (links resolved) that its owner (the user or root) alone can write, in a folder that only its
// owner can change (or a sticky one); anything else is refused with a line on stderr saying why. An
// in-process server runs inside the program and may call the layer's functions: the programs export
// their symbols to the objects they load. A loaded server stays loaded until the process's last
// CoUninitialize (or CoFreeUnusedLibraries) finds that its DllCanUnloadNow answers S_OK.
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
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3u)
#define CO_E_ERRORINDLL static_cast<HRESULT>(0x800401F9u)
#define E_ACCESSDENIED static_cast<HRESULT>(0x80070005u)
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND): the server's file is missing or cannot be loaded.
#define CO_E_MODULE_NOT_FOUND static_cast<HRESULT>(0x8007007Eu)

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

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The entries an in-process server exports (C names "DllGetClassObject" and "DllCanUnloadNow").
typedef HRESULT (*DllGetClassObjectFunction)(REFCLSID clsid, REFIID iid, void** object);
typedef HRESULT (*DllCanUnloadNowFunction)();

HRESULT CoInitializeEx(LPVOID reserved, DWORD co_init);
void CoUninitialize();

// Creates an object of a built-in or registered class and asks it for `iid`. `*object` is null on every
// failure: E_POINTER without `object`, CLASS_E_NOAGGREGATION with an outer object, CO_E_NOTINITIALIZED
// when the thread has not called CoInitializeEx, REGDB_E_CLASSNOTREG for an unknown class or a context
// without CLSCTX_INPROC_SERVER, E_ACCESSDENIED for a server file refused as unsafe,
// CO_E_MODULE_NOT_FOUND when it is missing or does not load, CO_E_ERRORINDLL when it exports no
// DllGetClassObject, else what the class answers (E_NOINTERFACE for an interface it does not have).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);
// Unloads the loaded in-process servers whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
// How many in-process servers are loaded now.
int CoLoadedServerCount();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in either case) to a GUID; CO_E_CLASSSTRING for
// any other text (the GUID is then zero).
HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid);
// The GUID's text in braces, upper-case, into `text` of `size` characters (39 needed); the characters
// written with the terminator, or 0 when it does not fit.
int StringFromGUID2(REFGUID guid, LPWSTR text, int size);
