// DirectDraw over the panel: the object, its caps and the primary surface, whose Lock describes the
// screen as the user sees it.
#include <atomic>

#include "platform/ddraw.h"
#include "screen_internal.h"

namespace {

// Restores the surface: it stays lost only when a test keeps it so.
HRESULT RestoreSurface() {
  std::lock_guard<std::mutex> g(screen::Lock());
  // Counted before the fault check, so failed restores are in the number too.
  ++screen::CountersLocked().restores;
  if (ScreenFaults() & kFaultRestore) return DDERR_GENERIC;
  screen::SurfaceLostLocked() = (ScreenFaults() & kFaultAlwaysLost) != 0;
  return DD_OK;
}

// Reference counting and IUnknown for both objects below. An object starts with one reference,
// which belongs to whoever created it, and deletes itself when the count reaches zero, so it must
// be made with new.
template <class Interface>
struct Counted : Interface {
  std::atomic<ULONG> references{1};
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override {
    // The new count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }
  virtual ~Counted() = default;
};

// Keeps no pixels and no lost flag of its own: Lock hands out addresses in panel memory, and the
// flag and counters are shared through screen, under its lock.
struct PrimarySurface : Counted<IDirectDrawSurface> {
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) override {
    // Just the whole surface can be locked, so a rectangle is refused before anything is counted.
    if (!desc || rect) return DDERR_INVALIDPARAMS;
    {
      // This guard covers the counters and the lost flag, and ends with the block, before the
      // panel is read.
      std::lock_guard<std::mutex> g(screen::Lock());
      ScreenCounters& c = screen::CountersLocked();
      ++c.locks;
      if (screen::SurfaceLostLocked()) {
        ++c.lock_failures;
        return DDERR_SURFACELOST;
      }
      if (ScreenFaults() & kFaultLock) {
        ++c.lock_failures;
        return DDERR_GENERIC;
      }
    }
    const PanelMemory p = Panel();
    const int orientation = ReadScreenSettings().orientation;
    int width, height;
    screen::UserSize(p, orientation, &width, &height);
    // The neighbours of the user's pixel (0, 0) give the steps at this orientation.
    uint8_t* origin = screen::UserPixel(p, orientation, 0, 0);
    // Signed distances in bytes. If the user's next pixel to the right lies one row further on in
    // memory, x_step equals row_bytes; if it lies before the origin, the step is negative.
    const LONG x_step = static_cast<LONG>(screen::UserPixel(p, orientation, 1, 0) - origin);
    const LONG y_step = static_cast<LONG>(screen::UserPixel(p, orientation, 0, 1) - origin);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_XPITCH | DDSD_PIXELFORMAT | DDSD_CAPS;
    desc->dwWidth = static_cast<DWORD>(width);
    desc->dwHeight = static_cast<DWORD>(height);
    desc->lXPitch = x_step;
    desc->lPitch = y_step;
    // This is the user's top left pixel, which need not be the lowest address of the panel. A
    // caller reaches (x, y) by adding x * lXPitch + y * lPitch, and must not assume that rows
    // follow one another upwards in memory.
    desc->lpSurface = origin;
    // The masks describe 5 bits of red, 6 of green and 5 of blue in 16 bits.
    desc->ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    // With 5 bits of green, red and green each move down one bit or lose one; blue keeps its mask
    // 0x001F, so it is not set again.
    if (p.format == 555) {
      desc->ddpfPixelFormat.dwRBitMask = 0x7C00;
      desc->ddpfPixelFormat.dwGBitMask = 0x03E0;
    }
    desc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    desc->dwSurfaceSize = static_cast<DWORD>(p.row_bytes * p.height);
    return DD_OK;
  }
  HRESULT Unlock(RECT*) override {
    // Drawing goes straight into panel memory, so this call is what reports that the picture may
    // have changed.
    screen::PanelChanged();
    return DD_OK;
  }
  HRESULT IsLost() override {
    std::lock_guard<std::mutex> g(screen::Lock());
    return screen::SurfaceLostLocked() ? DDERR_SURFACELOST : DD_OK;
  }
  HRESULT Restore() override { return RestoreSurface(); }
};

struct DirectDraw : Counted<IDirectDraw> {
  HRESULT SetCooperativeLevel(HWND, DWORD) override {
    return (ScreenFaults() & kFaultCooperative) ? DDERR_GENERIC : DD_OK;
  }
  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) override {
    const PanelMemory p = Panel();
    const unsigned f = ScreenFaults();
    // Either pointer may be null. Both structures get the same answer, and fields not set here
    // keep what the caller had in them.
    for (DDCAPS* c : {driver, emulation}) {
      if (!c) continue;
      c->dwSize = sizeof(DDCAPS);
      c->ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
      if (!(f & kFaultNoPrimaryCaps)) c->ddsCaps.dwCaps |= DDSCAPS_PRIMARYSURFACE;
      if (f & kFaultNoVideoMemory) c->ddsCaps.dwCaps &= ~DDSCAPS_VIDEOMEMORY;
      c->dwVidMemTotal = (f & kFaultNoVideoMemory) ? 0 : static_cast<DWORD>(p.row_bytes * p.height);
      c->dwVidMemFree = c->dwVidMemTotal;
    }
    return DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override {
    // The result is cleared before the other checks, so a later failure leaves the caller with
    // null and not an old pointer.
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // DDSD_CAPS must be set for ddsCaps to count as filled in; the caps must then name the primary
    // surface and at least one kind of memory.
    if (!desc || outer || !(desc->dwFlags & DDSD_CAPS) || !(desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) ||
        !(desc->ddsCaps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)))
      return DDERR_INVALIDPARAMS;
    if (ScreenFaults() & kFaultCreateSurface) return DDERR_GENERIC;
    {
      std::lock_guard<std::mutex> g(screen::Lock());
      // The flag is shared, so creating a surface also ends the loss for surfaces made earlier.
      screen::SurfaceLostLocked() = false;
    }
    *surface = new PrimarySurface();
    return DD_OK;
  }
  HRESULT RestoreAllSurfaces() override { return RestoreSurface(); }
};

}  // namespace

// The object comes back with one reference, which the caller gives up with Release. Aggregation is
// refused, and *object is null after a failure.
HRESULT DirectDrawCreate(GUID*, IDirectDraw** object, IUnknown* outer) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (ScreenFaults() & kFaultDirectDrawCreate) return DDERR_NODIRECTDRAWHW;
  *object = new DirectDraw();
  return DD_OK;
}
