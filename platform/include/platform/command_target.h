// The class library's command target: an object with an automation dispatch interface answered from
// its dispatch map, an interface map, and connection points; its run-time class (create by name) and
// its class factory.
//
// Command targets here do not count references: their interfaces, the automation dispatch and the
// connection points live exactly as long as the object, which its owner deletes. A connection point
// keeps a reference on each advised sink and releases what is left when the object goes.
#pragma once

#include <cstddef>

#include "platform/automation.h"
#include "platform/com.h"

class CCmdTarget;

struct CRuntimeClass {
  const char* m_lpszClassName;
  CCmdTarget* (*m_pfnCreateObject)();
  // A new object of the class (delete it when done), or null.
  CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(class_name)           \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  static CCmdTarget* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name)                                                         \
  const CRuntimeClass class_name::class##class_name = {#class_name, &class_name::CreateObject}; \
  CCmdTarget* class_name::CreateObject() { return new class_name; }

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// One automation method of a dispatch map: its name, its dispatch identifier and the call (no
// arguments; the result, when there is one, in `*result`).
struct DispatchMapEntry {
  const WCHAR* name;
  DISPID id;
  HRESULT (*call)(CCmdTarget* target, VARIANT* result);
};

class CCmdTarget {
 public:
  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // The automation dispatch interface (no reference added), null without EnableAutomation. It has no
  // type information (count 0, GetTypeInfo E_NOTIMPL); GetIDsOfNames and Invoke use the dispatch map
  // (names compared without regard to case; methods take no arguments).
  IDispatch* GetIDispatch();
  // The object's interface map (GetInterface), then IDispatch (the automation one) and, with
  // connections, IConnectionPointContainer; E_NOINTERFACE else. No reference is added.
  HRESULT ExternalQueryInterface(REFIID iid, void** object);
  // The connection point for `iid` (no reference added), or null.
  IConnectionPoint* GetConnectionPoint(REFIID iid);

 protected:
  void EnableAutomation(const DispatchMapEntry* map, size_t count);
  // Offers a connection point for `iid` (at most 4).
  void EnableConnection(REFIID iid);
  // The interface map: the object's interface for `iid`, or null.
  virtual IUnknown* GetInterface(REFIID) { return nullptr; }

 private:
  struct Parts;
  Parts* parts_;
};

// The class factory of a command target class, made by a static object. It is never registered in
// the registry; it only names the class.
class COleObjectFactory {
 public:
  COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtime_class, BOOL multi_instance,
                    const WCHAR* prog_id)
      : clsid_(clsid), runtime_class_(runtime_class), multi_instance_(multi_instance), prog_id_(prog_id) {}

  REFCLSID GetClassID() const { return clsid_; }
  const WCHAR* GetProgID() const { return prog_id_; }
  const CRuntimeClass* GetRuntimeClass() const { return runtime_class_; }
  BOOL IsMultiInstance() const { return multi_instance_; }

 private:
  CLSID clsid_;
  const CRuntimeClass* runtime_class_;
  BOOL multi_instance_;
  const WCHAR* prog_id_;
};
