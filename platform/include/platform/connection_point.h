// An event connection point for COM objects of the layer (and the test stand-ins of them): it belongs
// to its container, holds the connected sinks with their cookies and hands out snapshots of them to
// fire events through. Also the IDispatch side of an object driven through its interfaces only.
#pragma once

#include <utility>
#include <vector>

#include "platform/automation.h"

// One connection point for one event interface. Its references are its container's, so it lives as
// a member of the container.
class EventConnectionPoint : public IConnectionPoint {
 public:
  EventConnectionPoint(IConnectionPointContainer* container, const IID& iid)
      : container_(container), iid_(iid) {}
  virtual ~EventConnectionPoint() { UnadviseAll(); }
  EventConnectionPoint(const EventConnectionPoint&) = delete;
  EventConnectionPoint& operator=(const EventConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return container_->AddRef(); }
  ULONG Release() override { return container_->Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

  bool empty() const { return sinks_.empty(); }
  // The connected sinks, each with a reference the caller releases: a sink may disconnect while it
  // is being called.
  std::vector<IUnknown*> Snapshot() const;
  void UnadviseAll();

 private:
  IConnectionPointContainer* container_;
  IID iid_;
  DWORD last_cookie_ = 0;
  std::vector<std::pair<DWORD, IUnknown*>> sinks_;
};

// The IDispatch side of an object that is driven through its interfaces only: no type information,
// no names, no members to invoke. `Interfaces` are the object's interfaces; every one that is an
// IDispatch takes these methods.
template <class... Interfaces>
class InterfaceOnlyDispatch : public Interfaces... {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  ~InterfaceOnlyDispatch() = default;
};
