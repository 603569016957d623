// The command target's automation dispatch, interface answers and connection points.
#include "platform/command_target.h"

#include <vector>

#include "platform/wide_string.h"

namespace {

// Offers the owner's table of methods through IDispatch. Its lifetime is the owner's, so the
// reference counts do nothing, and the table is used in place and must outlive this object.
class AutomationDispatch final : public IDispatch {
 public:
  AutomationDispatch(CCmdTarget* owner, const DispatchMapEntry* map, size_t count)
      : owner_(owner), map_(map), count_(count) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Sends the question to the owner, so the same answers come back whichever of its interfaces
    // is asked.
    return owner_->ExternalQueryInterface(iid, object);
  }
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      // Only the first name is looked up. With two names, ids[0] can be valid while ids[1] is
      // DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME.
      const DispatchMapEntry* e = i == 0 ? Find(names[i]) : nullptr;  // methods take no named arguments
      ids[i] = e ? e->id : DISPID_UNKNOWN;
      if (!e) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    const DispatchMapEntry* e = nullptr;
    for (size_t i = 0; i < count_ && !e; ++i)
      if (map_[i].id == member) e = &map_[i];
    if (!e) return DISP_E_MEMBERNOTFOUND;
    // Methods and property reads share one path; a call with neither flag, such as a property
    // write, is refused.
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    // Stands in when the caller wants no result, so the method has somewhere to write; it is
    // cleared afterwards to free a returned string or interface.
    VARIANT ignored;
    VariantInit(&ignored);
    VARIANT* out = result ? result : &ignored;
    // Overwrites the caller's variant without releasing what it held.
    VariantInit(out);
    const HRESULT hr = e->call(owner_, out);
    if (!result) VariantClear(&ignored);
    return hr;
  }

 private:
  const DispatchMapEntry* Find(const WCHAR* name) const {
    if (!name) return nullptr;
    for (size_t i = 0; i < count_; ++i)
      if (_wcsicmp(map_[i].name, name) == 0) return &map_[i];
    return nullptr;
  }

  CCmdTarget* owner_;
  const DispatchMapEntry* map_;
  size_t count_;
};

// Holds the sinks for one event interface, with one reference on each. The reference is dropped by
// Unadvise or, for those still attached, by the destructor.
class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(IConnectionPointContainer* container, REFIID iid) : container_(container), iid_(iid) {}
  ~ConnectionPoint() {
    for (Sink& s : sinks_)
      if (s.sink) s.sink->Release();
  }

  REFIID iid() const { return iid_; }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The CCmdTarget's Parts own this object, so counting is a no-op; QueryInterface and
  // GetConnectionPointContainer hand out pointers without adding a reference.
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    *container = container_;
    return S_OK;
  }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    IUnknown* kept = nullptr;
    // The sink must support this point's event interface. The reference obtained here is the one
    // the list keeps.
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&kept))) || !kept)
      return CONNECT_E_CANNOTCONNECT;
    // Cookies start at 1, so the 0 stored above means that no connection was made.
    sinks_.push_back(Sink{kept, next_cookie_});
    *cookie = next_cookie_++;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    for (size_t i = 0; i < sinks_.size(); ++i) {
      if (sinks_[i].cookie != cookie) continue;
      sinks_[i].sink->Release();
      sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(i));
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

 private:
  struct Sink {
    IUnknown* sink;
    DWORD cookie;
  };
  IConnectionPointContainer* container_;
  IID iid_;
  std::vector<Sink> sinks_;
  DWORD next_cookie_ = 1;
};

}  // namespace

// The state behind CCmdTarget, and also its connection point container. It answers QueryInterface
// through the owner and is deleted with it.
struct CCmdTarget::Parts final : IConnectionPointContainer {
  explicit Parts(CCmdTarget* owner) : owner(owner) {}
  ~Parts() {
    delete dispatch;
    // Deleting a point releases the sinks still attached to it.
    for (ConnectionPoint* p : points) delete p;
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return owner->ExternalQueryInterface(iid, object);
  }
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** enumerator) override {
    if (enumerator) *enumerator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = owner->GetConnectionPoint(iid);
    return *point ? S_OK : CONNECT_E_NOCONNECTION;
  }

  CCmdTarget* owner;
  AutomationDispatch* dispatch = nullptr;
  std::vector<ConnectionPoint*> points;
};

CCmdTarget::CCmdTarget() : parts_(new Parts(this)) {}

CCmdTarget::~CCmdTarget() { delete parts_; }

// Null until EnableAutomation is called; no reference is added.
IDispatch* CCmdTarget::GetIDispatch() { return parts_->dispatch; }

void CCmdTarget::EnableAutomation(const DispatchMapEntry* map, size_t count) {
  // A second call replaces the dispatch object, so pointers to the earlier one are no longer
  // valid.
  delete parts_->dispatch;
  parts_->dispatch = new AutomationDispatch(this, map, count);
}

void CCmdTarget::EnableConnection(REFIID iid) {
  // At most four points are kept. A repeated interface, or a fifth one, is ignored without an
  // error.
  if (parts_->points.size() < 4 && !GetConnectionPoint(iid))
    parts_->points.push_back(new ConnectionPoint(parts_, iid));
}

IConnectionPoint* CCmdTarget::GetConnectionPoint(REFIID iid) {
  for (ConnectionPoint* p : parts_->points)
    if (p->iid() == iid) return p;
  return nullptr;
}

// GetInterface is asked first, so its answer takes precedence over the built-in dispatch and
// container. IUnknown has no branch of its own and succeeds only through GetInterface. No
// reference is added here.
HRESULT CCmdTarget::ExternalQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IUnknown* mapped = GetInterface(iid)) {
    *object = mapped;
    return S_OK;
  }
  if (iid == IID_IDispatch && parts_->dispatch) {
    *object = static_cast<IDispatch*>(parts_->dispatch);
    return S_OK;
  }
  // The container is offered only once a connection point exists.
  if (iid == IID_IConnectionPointContainer && !parts_->points.empty()) {
    *object = static_cast<IConnectionPointContainer*>(parts_);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
