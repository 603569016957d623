/*
 * Opens a back-end for the window, keeps a dense 16-bit back buffer in the frame's memory order
 * and shows it in PresentScreen. OpenDisplay closes whatever was open, lets an Init function find
 * the frame, puts its rows in memory order with DescribeFrame, allocates the buffer, then computes
 * four origins from which SetRotation picks the view. Later turns never reallocate the buffer;
 * they change the view fields and, for GDI, the bitmap and native size. InitDisplay has to run
 * before the first open, since closing releases whatever the pointers hold.
 */
#include "gfx/display.h"

#include <cstdlib>
#include <cstring>

#include "gfx/image.h"
#include "gfx/picture.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/screen.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

// Process-wide replacement for calloc in OpenDisplay; OpenMemoryDisplay does not consult it.
// CloseDisplay passes the buffer to std::free, so a replacement has to return memory that
// std::free accepts.
void* (*allocate_back_buffer)(size_t, size_t) = nullptr;

// Index of a rotation code in the origins table (codes 4, 1, 2, 0 in that order); -1 when unknown.
int OriginIndex(int code) {
  // The indices must match the order in which ComputeOrigins fills the table. The callers also use
  // -1 as their test for a bad code.
  switch (code) {
    case GFX_DMDO_270:
      return 0;
    case GFX_DMDO_90:
      return 1;
    case GFX_DMDO_180:
      return 2;
    case GFX_DMDO_0:
      return 3;
    default:
      return -1;
  }
}

// A frame buffer as rows in memory: the lowest-addressed row first, `width` pixels a row, `pitch`
// bytes from one row to the next.
struct FrameRows {
  uint8_t* start;
  int32_t width, height, pitch;
};

// Describes the frame of a w x h screen whose pixel (0, 0) is at `p` and whose right and lower
// neighbours are x and y bytes away, as rows in memory. Negative strides turn the screen into the
// memory's own order: both negative, the same size from the lowest address; x negative (rows run
// upwards in memory), or y negative, with width and height exchanged. False for strides that are no
// such frame (a step that is not a pixel, rows that overlap).
bool DescribeFrame(int32_t x, int32_t y, uint8_t* p, int32_t w, int32_t h, FrameRows* out) {
  // Past this test w - 1 and h - 1 are at least 0, so the offsets below take their sign from the
  // strides alone.
  if (!p || w <= 0 || h <= 0) return false;
  // Widened so that stride times size is computed at pointer width. With x -480, y 2, w 320 and h
  // 240 the start becomes p - 153120, and the frame is 320 rows of 240 pixels, 480 bytes apart.
  const intptr_t ix = x, iy = y;
  if (x == 2 && y > 0) {
    *out = {p, w, h, y};
  } else if (x == -2 && y < 0) {
    *out = {p + ix * (w - 1) + iy * (h - 1), w, h, -y};
  } else if (x < 0 && y == 2) {
    *out = {p + ix * (w - 1), h, w, -x};
  } else if (x > 0 && y == -2) {
    *out = {p - 2 * static_cast<intptr_t>(h - 1), h, w, x};
  } else {
    return false;
  }
  // Rows of 240 pixels need 480 bytes: a pitch of 512 passes as padded, 400 fails. By now *out is
  // already written, so its contents count only when the answer is true.
  return out->pitch >= 2 * out->width;
}

// The target must hold native_height rows in the back buffer's own order, lowest address first;
// nothing is turned or mirrored here.
void CopyFrame(const GfxDisplay* d, uint8_t* to, int32_t pitch) {
  const size_t row = 2 * static_cast<size_t>(d->native_width);
  const uint8_t* from = reinterpret_cast<const uint8_t*>(d->back_buffer);
  // Without padding the whole frame is one block. Otherwise only the pixels are written: with 240
  // pixels a row and a pitch of 512, the 32 bytes after each row stay untouched.
  if (static_cast<size_t>(pitch) == row) {
    std::memcpy(to, from, row * static_cast<size_t>(d->native_height));
    return;
  }
  for (int32_t y = 0; y < d->native_height; ++y, to += pitch, from += row) std::memcpy(to, from, row);
}

// The hardware keys: the game API's entries when "GX.dll" is there, else AllKeys.
void ClaimKeys(GfxDisplay* d) {
  // The module is tested before the entry because OpenDisplay can leave one entry set after it has
  // freed the module.
  if (d->game_api_module && d->open_input)
    d->open_input();
  else
    AllKeys(TRUE);
}

// Uses the same test as ClaimKeys, so the keys go back through the interface that claimed them.
// That holds only before CloseDisplay, which frees the module and would turn this into a call of
// AllKeys.
void ReleaseKeys(GfxDisplay* d) {
  if (d->game_api_module && d->close_input)
    d->close_input();
  else
    AllKeys(FALSE);
}

// The surface goes before the object that made it, and the module last, since the code behind both
// Release calls lives in it. Clearing the pointers makes a second call do nothing, so CloseDisplay
// may follow ShutdownDisplay or a failed open.
void ReleaseDirectDraw(GfxDisplay* d) {
  if (d->primary_surface) d->primary_surface->Release();
  if (d->direct_draw) d->direct_draw->Release();
  if (d->direct_draw_module) FreeLibrary(d->direct_draw_module);
  d->primary_surface = nullptr;
  d->direct_draw = nullptr;
  d->direct_draw_module = nullptr;
  d->direct_draw_create = nullptr;
}

// The four origins, computed once from the native layout when the display opens: code 4 starts at the
// end of the first native row, code 1 at the start of the last row, code 2 at the last pixel, code 0
// at the start. GDI measures codes 4 and 1 in the bitmap as it comes back turned, so that
// HandleOrientationChange finds them there.
void ComputeOrigins(GfxDisplay* d) {
  // For a 240 x 320 buffer with steps 2 and 480 the origins lie 478, 153120, 153598 and 0 bytes
  // from the start. Under GDI the first two become 152960 and 638: the start of the last row and
  // the end of the first row when the same memory is read as 320 x 240.
  uint8_t* base = reinterpret_cast<uint8_t*>(d->back_buffer);
  const intptr_t nx = d->native_x_step, ny = d->native_y_step, w = d->native_width, h = d->native_height;
  if (d->kind == GFX_GDI) {
    d->origins[0] = base + nx * (w - 1) * h;
    d->origins[1] = base + nx * (h - 1);
  } else {
    d->origins[0] = base + nx * (w - 1);
    d->origins[1] = base + ny * (h - 1);
  }
  d->origins[2] = base + h * ny - nx;
  d->origins[3] = base;
}

// Origin, size and steps change together, because LogicalPixel combines origin and steps without
// any check. current_rotation and axes_swapped are left to the caller.
void SetView(GfxDisplay* d, uint8_t* origin, int32_t width, int32_t height, int32_t x_step, int32_t y_step) {
  d->origin = origin;
  d->logical_width = width;
  d->logical_height = height;
  d->logical_x_step = x_step;
  d->logical_y_step = y_step;
}

}  // namespace

void InitDisplay(GfxDisplay* display) {
  // Everything zero: no back buffer, not suspended, no error, empty slots; the pixel-format
  // parameters are set when the display is opened.
  std::memset(display, 0, sizeof(*display));
}

void DestroyDisplay(GfxDisplay* display) { CloseDisplay(display); }

// Works on a half-opened display too: each resource may be null, and its pointer is cleared after
// release. The slots, present hook, pixel-format parameters, last error, window and suspended flag
// survive, so a display reopened while suspended still refuses drawing until ResumeDisplay.
void CloseDisplay(GfxDisplay* display) {
  ReleaseDirectDraw(display);
  std::free(display->back_buffer);
  display->back_buffer = nullptr;
  if (display->gdi_bitmap) DeleteObject(display->gdi_bitmap);
  display->gdi_bitmap = nullptr;
  if (display->game_api_module) FreeLibrary(display->game_api_module);
  display->game_api_module = nullptr;
  display->open_input = nullptr;
  display->close_input = nullptr;
  display->origin = nullptr;
  for (auto& o : display->origins) o = nullptr;
  display->frame_pointer = nullptr;
  display->frame_pitch = 0;
  display->logical_width = 0;
  display->logical_height = 0;
  display->native_width = 0;
  display->native_height = 0;
  display->pixel_count = 0;
  display->back_buffer_bytes = 0;
  display->kind = 0;
  display->current_rotation = 0;
  display->axes_swapped = 0;
}

void SetDisplayAllocatorForTests(void* (*allocate)(size_t, size_t)) { allocate_back_buffer = allocate; }

bool SetDisplayPixelFormat(GfxDisplay* display, uint32_t pixel_format) {
  // An unknown format returns before anything is written, so the previous parameters stay in force
  // as a set.
  const GfxPixelFormat* f;
  if (pixel_format == GFX_PIXEL_FORMAT_RGB565)
    f = &kGfxRgb565;
  else if (pixel_format == GFX_PIXEL_FORMAT_RGB555)
    f = &kGfxRgb555;
  else
    return false;
  display->fold_shift = f->fold_shift;
  display->red_shift = f->red_shift;
  display->green_right_shift = f->green_right_shift;
  display->blend_mask = f->blend_mask;
  display->green_mask = f->green_mask;
  display->screen_pixel_format = pixel_format;
  return true;
}

int OpenMemoryDisplay(GfxDisplay* display, int32_t native_width, int32_t native_height,
                      uint32_t pixel_format) {
  uint32_t count;
  // Checked before CloseDisplay, so a bad request leaves an open display as it was; a failed
  // allocation further down leaves it closed.
  if (native_width <= 0 || native_height <= 0 || !ImageSizeBytes(native_width, native_height, &count) ||
      (pixel_format != GFX_PIXEL_FORMAT_RGB565 && pixel_format != GFX_PIXEL_FORMAT_RGB555)) {
    display->last_error = GFX_ERR_BAD_ARGUMENT;
    return 0;
  }
  CloseDisplay(display);
  display->back_buffer = static_cast<uint16_t*>(std::calloc(count, 2));
  if (!display->back_buffer) {
    display->last_error = GFX_ERR_NO_MEMORY;
    return 0;
  }
  SetDisplayPixelFormat(display, pixel_format);
  display->kind = GFX_MEMORY;
  display->native_width = native_width;
  display->native_height = native_height;
  display->pixel_count = static_cast<int32_t>(count);
  display->back_buffer_bytes = count * 2;
  display->hardware_x_stride = 2;
  display->hardware_y_stride = 2 * native_width;
  display->native_x_step = display->hardware_x_stride;
  display->native_y_step = display->hardware_y_stride;
  // There is no separate frame to copy to, so the frame is the back buffer itself; PresentScreen
  // only calls the hook.
  display->frame_pointer = display->back_buffer;
  display->frame_pitch = 2 * native_width;
  display->orientation_at_open = GFX_DMDO_0;
  display->imaging_factory = GetImagingFactory();
  ComputeOrigins(display);
  SetRotation(display, display->orientation_at_open);
  return 1;
}

uint8_t DeviceModelKind(const WCHAR* oem, uint8_t requested) {
  // Rows are tried from the top and the first match wins, so a longer prefix has to stand above a
  // shorter one that it begins with. The first row must stay ahead of the second, or its kind 0
  // would never apply.
  static const struct {
    const char16_t* prefix;
    int kind;  // 0: the request stands
  } kModels[] = {
      {u"HTC Touch HD", 0},
      {u"HTC", GFX_RAW_BUFFER},
      {u"ELF", GFX_RAW_BUFFER},
      {u"MDA", GFX_RAW_BUFFER},
      {u"Xda", GFX_RAW_BUFFER},
      {u"TITA", GFX_RAW_BUFFER},
      {u"VOGU", GFX_RAW_BUFFER},
      {u"NIKI", GFX_RAW_BUFFER},
      {u"Kaiser", GFX_RAW_BUFFER},
      {u"Polaris", GFX_RAW_BUFFER},
      {u"P3050", GFX_RAW_BUFFER},
      {u"DIA", GFX_RAW_BUFFER},
      {u"RAPH", GFX_RAW_BUFFER},
      {u"BLACK", GFX_RAW_BUFFER},
      {u"X1", GFX_RAW_BUFFER},
      {u"Palm Treo 800w", GFX_GDI},
      {u"Asus CANNES", GFX_DIRECT_DRAW},
      {u"PM300", GFX_RAW_BUFFER},
      {u"SAMSUNG SCH-i770", GFX_DIRECT_DRAW},
      {u"SAMSUNG", GFX_RAW_BUFFER},
      {u"SEDN100", GFX_RAW_BUFFER},
  };
  // Compares only as many characters as the prefix has, ignoring case, so any text may follow it
  // in the OEM string.
  for (const auto& m : kModels)
    if (_wcsnicmp(oem, m.prefix, wcslen(m.prefix)) == 0)
      return m.kind ? static_cast<uint8_t>(m.kind) : requested;
  return requested;
}

int InitGdiBackend(GfxDisplay* d) {
  const int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // An existing buffer is kept, so the screen must still have as many pixels: a turn from 240 x
  // 320 to 320 x 240 keeps 76800 and passes, while a different count is refused with nothing
  // changed. During OpenDisplay's first call the buffer is still null and the test is skipped.
  if (d->back_buffer && static_cast<int64_t>(width) * height != d->pixel_count) return 0;
  d->native_width = width;
  d->native_height = height;
  d->hardware_x_stride = 2;
  d->hardware_y_stride = 2 * width;
  if (d->gdi_bitmap) DeleteObject(d->gdi_bitmap);
  d->gdi_bitmap = CreateBitmap(width, height, 1, 16, nullptr);
  // GDI has no frame address to write to; PresentScreen goes through the bitmap instead.
  d->frame_pointer = nullptr;
  d->frame_pitch = 2 * width;
  SetDisplayPixelFormat(d, GFX_PIXEL_FORMAT_RGB565);
  return d->gdi_bitmap ? 1 : 0;
}

// Nothing in the display is written until all checks have passed, so OpenDisplay can go on to
// DirectDraw after a refusal. The window must already be set, as the device context comes from it.
int InitRawBufferBackend(GfxDisplay* d) {
  RawFrameBufferInfo info = {};
  HDC dc = GetDC(d->window);
  const int answer =
      dc ? ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)) : -1;
  if (dc) ReleaseDC(d->window, dc);
  // Zero means the driver does not support the escape and a negative answer is an error; a missing
  // device context is counted as -1.
  if (answer <= 0) return 0;
  uint32_t format;
  if (info.wFormat == FORMAT_565)
    format = GFX_PIXEL_FORMAT_RGB565;
  else if (info.wFormat == FORMAT_555)
    format = GFX_PIXEL_FORMAT_RGB555;
  else
    return 0;
  const int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // The escape describes the panel unrotated; the screen's size must be the panel's, turned or not,
  // and its strides a frame, or the present would write beside it.
  FrameRows rows;
  const bool same = (width == info.cxPixels && height == info.cyPixels) ||
                    (width == info.cyPixels && height == info.cxPixels);
  if (!same || !DescribeFrame(info.cxStride, info.cyStride, static_cast<uint8_t*>(info.pFramePointer),
                              info.cxPixels, info.cyPixels, &rows))
    return 0;
  // This is the screen's size, which may be turned against the panel; OpenDisplay swaps it at 90
  // and 270 degrees. The rows found above served only as a check, and frame_pointer still
  // addresses pixel (0, 0), which need not be the lowest address.
  d->native_width = width;
  d->native_height = height;
  d->hardware_x_stride = info.cxStride;
  d->hardware_y_stride = info.cyStride;
  d->frame_pointer = info.pFramePointer;
  SetDisplayPixelFormat(d, format);
  return 1;
}

// Each failure leaves through ReleaseDirectDraw, which copes with whatever part has been made, so
// a fallback back-end starts with these fields empty.
int InitDirectDrawBackend(GfxDisplay* d) {
  d->direct_draw_module = LoadLibraryW(u"ddraw.dll");
  if (d->direct_draw_module)
    d->direct_draw_create =
        reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddressW(d->direct_draw_module, u"DirectDrawCreate"));
  if (!d->direct_draw_create || d->direct_draw_create(nullptr, &d->direct_draw, nullptr) != DD_OK ||
      !d->direct_draw || d->direct_draw->SetCooperativeLevel(d->window, 0) != DD_OK) {
    ReleaseDirectDraw(d);
    return 0;
  }
  const int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  DDCAPS caps = {};
  caps.dwSize = sizeof caps;
  DWORD memory = 0;
  // Video memory is chosen when its free amount holds a whole frame, 153600 bytes for 240 x 320,
  // else system memory if the driver offers it. If GetCaps fails, memory stays 0 and the back-end
  // is refused.
  if (d->direct_draw->GetCaps(&caps, nullptr) == DD_OK) {
    if ((caps.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) &&
        caps.dwVidMemFree >= static_cast<DWORD>(width) * static_cast<DWORD>(height) * 2)
      memory = DDSCAPS_VIDEOMEMORY;
    else if (caps.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY)
      memory = DDSCAPS_SYSTEMMEMORY;
  }
  if (!memory || !(caps.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) {
    ReleaseDirectDraw(d);
    return 0;
  }
  DDSURFACEDESC& desc = d->surface_description;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = memory | DDSCAPS_PRIMARYSURFACE;
  // The description serves twice: it first requests the surface, then Lock fills it with the
  // address, strides and pixel format read below.
  if (d->direct_draw->CreateSurface(&desc, &d->primary_surface, nullptr) != DD_OK || !d->primary_surface ||
      d->primary_surface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) {
    ReleaseDirectDraw(d);
    return 0;
  }
  // The lock was needed only to learn the layout. PresentScreen locks again for each frame and
  // takes the address from that lock.
  d->primary_surface->Unlock(nullptr);
  FrameRows rows;
  if (!DescribeFrame(desc.lXPitch, desc.lPitch, static_cast<uint8_t*>(desc.lpSurface), width, height,
                     &rows)) {
    ReleaseDirectDraw(d);
    return 0;
  }
  d->native_width = width;
  d->native_height = height;
  d->hardware_x_stride = desc.lXPitch;
  d->hardware_y_stride = desc.lPitch;
  d->frame_pointer = desc.lpSurface;
  // The surface says its format; a 555 surface takes the 555 parameters.
  SetDisplayPixelFormat(
      d, desc.ddpfPixelFormat.dwGBitMask == 0x03E0 ? GFX_PIXEL_FORMAT_RGB555 : GFX_PIXEL_FORMAT_RGB565);
  return 1;
}

int GetDisplayOrientation() {
  // CDS_TEST leaves the screen as it is and the call only fills in the orientation. Its result is
  // not looked at: mode starts zeroed, so if nothing is written the answer is code 0.
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr);
  return static_cast<int>(mode.dmDisplayOrientation & 0xFF);
}

int OpenDisplay(GfxDisplay* d, HWND window, uint8_t* kind) {
  CloseDisplay(d);
  d->window = window;
  uint8_t request = *kind;
  // A matching table row can outrank the caller's choice, even a request that is no back-end; only
  // GDI bypasses the table.
  if (request != GFX_GDI) {
    WCHAR oem[256] = {};
    if (SystemParametersInfoW(SPI_GETOEMINFO, 256, oem, 0)) request = DeviceModelKind(oem, request);
  }
  // A GDI that fails rewrites the request, so the next test tries the raw frame buffer and then
  // DirectDraw. After success request stays GFX_GDI, which keeps the last branch from setting it
  // to 0.
  if (request == GFX_GDI) {
    if (InitGdiBackend(d))
      *kind = GFX_GDI;
    else
      request = GFX_RAW_BUFFER;
  }
  if (request == GFX_RAW_BUFFER) {
    if (InitRawBufferBackend(d))
      *kind = GFX_RAW_BUFFER;
    else if (InitDirectDrawBackend(d))
      *kind = GFX_DIRECT_DRAW;
    else
      request = 0;
  } else if (request == GFX_DIRECT_DRAW) {
    if (InitDirectDrawBackend(d))
      *kind = GFX_DIRECT_DRAW;
    else if (InitRawBufferBackend(d))
      *kind = GFX_RAW_BUFFER;
    else
      request = 0;
  } else if (request != GFX_GDI) {
    request = 0;
  }
  if (request == 0) {
    // No back-end: the failure is the result, whatever the system's last error says.
    CloseDisplay(d);
    d->window = window;
    d->last_error = GFX_ERR_NO_DISPLAY;
    return 0;
  }

  const int orientation = GetDisplayOrientation();
  FrameRows rows = {nullptr, d->native_width, d->native_height, 2 * d->native_width};
  if (*kind == GFX_RAW_BUFFER) {
    // The raw frame buffer is the panel unrotated: at 90 and 270 degrees its size is the screen's
    // turned.
    if (orientation == GFX_DMDO_90 || orientation == GFX_DMDO_270)
      std::swap(d->native_width, d->native_height);
    DescribeFrame(d->hardware_x_stride, d->hardware_y_stride, static_cast<uint8_t*>(d->frame_pointer),
                  d->native_width, d->native_height, &rows);
  } else if (*kind == GFX_DIRECT_DRAW) {
    // No swap here: the DirectDraw back-end took its strides and size together, for the screen as
    // it stands.
    DescribeFrame(d->hardware_x_stride, d->hardware_y_stride, static_cast<uint8_t*>(d->frame_pointer),
                  d->native_width, d->native_height, &rows);
  }
  if (*kind != GFX_GDI) {
    // The back buffer takes the frame's memory order: rows as they lie in memory, lowest first.
    d->frame_pointer = rows.start;
    // The frame's row distance is kept apart from the buffer's. A frame with 240 pixels and 512
    // bytes a row gives frame_pitch 512, while native_y_step below becomes 480.
    d->frame_pitch = rows.pitch;
    d->native_width = rows.width;
    d->native_height = rows.height;
  }

  // Only now is the native size final, after the swap and the reordering; the allocation, steps
  // and origins all rest on it.
  d->pixel_count = d->native_width * d->native_height;
  d->back_buffer_bytes = 2 * static_cast<uint32_t>(d->pixel_count);
  void* buffer = allocate_back_buffer ? allocate_back_buffer(static_cast<size_t>(d->pixel_count), 2)
                                      : std::calloc(static_cast<size_t>(d->pixel_count), 2);
  if (!buffer) {
    CloseDisplay(d);
    d->window = window;
    d->last_error = GFX_ERR_NO_MEMORY;
    return 0;
  }
  d->back_buffer = static_cast<uint16_t*>(buffer);
  d->kind = *kind;
  d->native_x_step = 2;
  d->native_y_step = 2 * d->native_width;

  if (!d->game_api_module) {
    d->game_api_module = LoadLibraryW(u"GX.dll");
    if (d->game_api_module) {
      d->open_input =
          reinterpret_cast<int (*)()>(GetProcAddressW(d->game_api_module, u"?GXOpenInput@@YAHXZ"));
      d->close_input =
          reinterpret_cast<int (*)()>(GetProcAddressW(d->game_api_module, u"?GXCloseInput@@YAHXZ"));
      // Both entries or neither, so that claiming and releasing use the same interface. Without
      // the pair, ClaimKeys turns to AllKeys.
      if (!d->open_input || !d->close_input) {
        FreeLibrary(d->game_api_module);
        d->game_api_module = nullptr;
      }
    }
  }
  ClaimKeys(d);

  d->imaging_factory = GetImagingFactory();
  if (!d->imaging_factory) return 0;

  // Kept as the reference for later GDI turns: HandleOrientationChange works with the difference
  // from it.
  d->orientation_at_open = static_cast<uint8_t>(orientation);
  // The origins need the final buffer, size and steps, and SetRotation then picks one of them. For
  // GDI, SetRotation runs InitGdiBackend again, this time with its pixel count test in force.
  ComputeOrigins(d);
  SetRotation(d, d->orientation_at_open);
  return 1;
}

// The back buffer, bitmap and key module stay until CloseDisplay. With the DirectDraw surface
// gone, PresentScreen returns 0 for that kind.
int ShutdownDisplay(GfxDisplay* display) {
  ReleaseKeys(display);
  if (display->kind == GFX_DIRECT_DRAW) ReleaseDirectDraw(display);
  return 1;
}

int SuspendDisplay(GfxDisplay* display) {
  ReleaseKeys(display);
  display->suspended = 1;
  return 1;
}

int ResumeDisplay(GfxDisplay* display) {
  ClaimKeys(display);
  // The result of restoring is not reported; if the surface is still lost, PresentScreen tries
  // once more at its next lock.
  if (display->kind == GFX_DIRECT_DRAW && display->primary_surface && display->direct_draw &&
      display->primary_surface->IsLost() == DDERR_SURFACELOST)
    display->direct_draw->RestoreAllSurfaces();
  display->suspended = 0;
  return 1;
}

int SetRotation(GfxDisplay* display, int code) {
  int index = OriginIndex(code);
  if (index < 0) {
    display->last_error = GFX_ERR_BAD_ARGUMENT;
    return 0;
  }
  if (!display->back_buffer) return 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(display->back_buffer);
  // Any valid code gives the plain native layout here. The screen is measured again, so size and
  // steps come from its present shape, not from the one at open.
  if (display->kind == GFX_GDI) {
    if (!InitGdiBackend(display)) return 0;
    display->native_x_step = display->hardware_x_stride;
    display->native_y_step = display->hardware_y_stride;
    SetView(display, base, display->native_width, display->native_height, display->native_x_step,
            display->native_y_step);
    return 1;
  }
  if (display->kind == GFX_DIRECT_DRAW && display->direct_draw) display->direct_draw->RestoreAllSurfaces();
  const int32_t nx = display->native_x_step, ny = display->native_y_step;
  const int32_t w = display->native_width, h = display->native_height;
  uint8_t* origin = display->origins[index];
  // With a 240 x 320 buffer, code 1 gives a 320 x 240 view from byte 153120 with steps -480 and 2.
  // Logical x climbs the native rows, and the last pixel (319, 239) lands on byte 478, the end of
  // the first native row.
  switch (code) {
    case GFX_DMDO_0:
      SetView(display, origin, w, h, nx, ny);
      break;
    case GFX_DMDO_90:
      SetView(display, origin, h, w, -ny, nx);
      break;
    case GFX_DMDO_180:
      SetView(display, origin, w, h, -nx, -ny);
      break;
    case GFX_DMDO_270:
      SetView(display, origin, h, w, ny, -nx);
      break;
  }
  display->current_rotation = static_cast<uint8_t>(code);
  // At these two rotations a logical row runs along a native column.
  display->axes_swapped = (code == GFX_DMDO_90 || code == GFX_DMDO_270) ? 1 : 0;
  return 1;
}

int HandleOrientationChange(GfxDisplay* display, int code) {
  if (OriginIndex(code) < 0) {
    display->last_error = GFX_ERR_BAD_ARGUMENT;
    return 0;
  }
  if (display->kind == GFX_DIRECT_DRAW) {
    if (display->direct_draw) display->direct_draw->RestoreAllSurfaces();
  } else if (display->kind == GFX_GDI) {
    // InitGdiBackend overwrites the native size with the turned one, so the sizes and steps read
    // below are already those of the new bitmap.
    if (!display->back_buffer || !InitGdiBackend(display)) return 0;
    display->native_x_step = display->hardware_x_stride;
    display->native_y_step = display->hardware_y_stride;
    const int32_t nx = display->native_x_step, ny = display->native_y_step;
    const int32_t w = display->native_width, h = display->native_height;
    // The view depends on the turn since opening, not on the absolute code. A difference of -90
    // degrees, for instance, becomes 270 and so code 4.
    const int r =
        AngleToOrientation(OrientationDegrees(code) - OrientationDegrees(display->orientation_at_open));
    const int index = OriginIndex(r);
    if (index < 0) return 0;
    uint8_t* origin = display->origins[index];
    // The steps at 90 and 270 have the opposite signs to SetRotation's, because here the bitmap
    // itself has turned. Opened at 240 x 320 and now 320 x 240, code 1 starts at byte 638 with
    // steps 640 and -2, so the view keeps its 240 x 320 size and pixel (239, 319) is byte 152960,
    // the start of the last row.
    switch (r) {
      case GFX_DMDO_0:
        SetView(display, origin, w, h, nx, ny);
        break;
      case GFX_DMDO_90:
        SetView(display, origin, h, w, ny, -nx);
        break;
      case GFX_DMDO_180:
        SetView(display, origin, w, h, -nx, -ny);
        break;
      case GFX_DMDO_270:
        SetView(display, origin, h, w, -ny, nx);
        break;
    }
    display->current_rotation = static_cast<uint8_t>(r);
  } else {
    // Origin, size and steps stay as they were; the memory back-end takes this branch as well.
    display->current_rotation = static_cast<uint8_t>(code);
  }
  // Derived from the stored rotation rather than from the argument, since the DirectDraw branch
  // leaves that rotation alone and GDI stores a relative one.
  display->axes_swapped =
      (display->current_rotation == GFX_DMDO_90 || display->current_rotation == GFX_DMDO_270);
  return 1;
}

int AngleToOrientation(int degrees) {
  // The complement keeps even the smallest int from overflowing: -90 gives 89, then 359 - 89 =
  // 270. Above 360 the result runs from 1 to 360, so 450 becomes 90 and 720 becomes 360, which the
  // switch treats as 0.
  if (degrees < 0)
    degrees = 359 - (~degrees % 360);
  else if (degrees > 360)
    degrees = ((degrees - 361) % 360) + 1;
  switch (degrees) {
    case 90:
      return GFX_DMDO_90;
    case 180:
      return GFX_DMDO_180;
    case 270:
      return GFX_DMDO_270;
    default:
      return GFX_DMDO_0;
  }
}

// Only tests the flag; no surface is locked and nothing is copied until PresentScreen.
int BeginDraw(GfxDisplay* display) {
  if (display->suspended) {
    display->last_error = GFX_ERR_SUSPENDED;
    return 0;
  }
  return 1;
}

int EndDraw(GfxDisplay* display) { return BeginDraw(display); }

int PresentScreen(GfxDisplay* display) {
  if (display->suspended) {
    display->last_error = GFX_ERR_SUSPENDED;
    return 0;
  }
  if (!display->back_buffer) return 0;
  switch (display->kind) {
    case GFX_MEMORY:
      // A missing hook is no failure: the frame counts as shown.
      if (display->present_hook) display->present_hook(display->present_context, display);
      return 1;
    case GFX_RAW_BUFFER:
      CopyFrame(display, static_cast<uint8_t*>(display->frame_pointer), display->frame_pitch);
      return 1;
    case GFX_DIRECT_DRAW: {
      IDirectDrawSurface* surface = display->primary_surface;
      if (!surface) return 0;
      DDSURFACEDESC desc = {};
      desc.dwSize = sizeof desc;
      HRESULT r = surface->Lock(nullptr, &desc, DDLOCK_WRITEONLY, nullptr);
      // One restore and one more lock; if that fails as well, the frame is given up instead of
      // looping.
      if (r == DDERR_SURFACELOST) {
        if (display->direct_draw->RestoreAllSurfaces() != DD_OK) return 0;
        r = surface->Lock(nullptr, &desc, DDLOCK_WRITEONLY, nullptr);
      }
      if (r != DD_OK) return 0;
      // The frame goes where this lock says; a surface that is no longer the back buffer's shape
      // (the screen turned under it) drops the frame.
      FrameRows rows;
      // The size comes from this lock, not from the one at open. The back buffer has a fixed
      // shape, so copying it to a surface of another shape would mix up rows or run past its end.
      const bool fits =
          DescribeFrame(desc.lXPitch, desc.lPitch, static_cast<uint8_t*>(desc.lpSurface),
                        static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight), &rows) &&
          rows.width == display->native_width && rows.height == display->native_height;
      if (fits) {
        display->frame_pointer = rows.start;
        display->frame_pitch = rows.pitch;
        CopyFrame(display, rows.start, rows.pitch);
      }
      // Reached for a dropped frame too, since the surface must not stay locked.
      surface->Unlock(nullptr);
      return fits ? 1 : 0;
    }
    case GFX_GDI: {
      if (!display->gdi_bitmap) return 0;
      // The bits are set while the bitmap is in no device context, and dense rows of 16-bit pixels
      // go in as they lie.
      SetBitmapBits(display->gdi_bitmap, display->back_buffer_bytes, display->back_buffer);
      HDC screen = GetDC(display->window);
      if (!screen) return 0;
      HDC memory = CreateCompatibleDC(screen);
      HGDIOBJ old = memory ? SelectObject(memory, display->gdi_bitmap) : nullptr;
      // A non-null old object shows that the bitmap was selected, and it decides the return value.
      // It is selected back so that the bitmap is free again before the memory context is deleted.
      if (old) {
        BitBlt(screen, 0, 0, display->native_width, display->native_height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
      }
      if (memory) DeleteDC(memory);
      ReleaseDC(display->window, screen);
      return old ? 1 : 0;
    }
  }
  // Reached for a kind that none of the cases handles.
  return 0;
}

void TurnTouchPoint(int32_t* x, int32_t* y, int quarters, int32_t w, int32_t h) {
  // Both coordinates are copied first because *x is overwritten before *y is computed. In a 240 x
  // 320 screen the point (10, 20) becomes (220, 10) after one quarter, (230, 300) after two and
  // (20, 310) after three.
  const int32_t px = *x, py = *y;
  switch (quarters) {
    case 1:
      *x = w - py;
      *y = px;
      break;
    case 2:
      *x = w - px;
      *y = h - py;
      break;
    case 3:
      *x = py;
      *y = h - px;
      break;
    default:
      break;
  }
}
