/*
 * Keeps the sinks that listen to one event interface and hands them out for firing. Advise stores
 * the sink's interface with a reference under a new cookie, and Unadvise or UnadviseAll gives that
 * reference back. Snapshot returns a copy with references of its own, so sinks can come and go
 * while events are sent. The list has no lock here, so callers must not use it from several
 * threads at once.
 */
#include "platform/connection_point.h"

HRESULT EventConnectionPoint::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT EventConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT EventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  // Asking the container for its interface lets it do its own reference counting.
  return container_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT EventConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  IUnknown* wanted = nullptr;
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&wanted))) || !wanted)
    return CONNECT_E_CANNOTCONNECT;
  // The reference from QueryInterface moves into the list. The cookie is raised before use.
  sinks_.push_back({++last_cookie_, wanted});
  *cookie = last_cookie_;
  return S_OK;
}

HRESULT EventConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first != cookie) continue;
    IUnknown* sink = it->second;
    // Erased before the release, because Release may run sink code that calls back here and
    // changes the list.
    sinks_.erase(it);
    sink->Release();
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT EventConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

// The caller must release every pointer returned.
std::vector<IUnknown*> EventConnectionPoint::Snapshot() const {
  std::vector<IUnknown*> copy;
  for (const auto& entry : sinks_) {
    entry.second->AddRef();
    copy.push_back(entry.second);
  }
  return copy;
}

void EventConnectionPoint::UnadviseAll() {
  // The list is emptied first, so a sink that calls back during its release finds no entries.
  auto sinks = std::move(sinks_);
  sinks_.clear();
  for (auto& entry : sinks) entry.second->Release();
}
