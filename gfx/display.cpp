#include "gfx/display.h"

#include <cstdlib>
#include <cstring>

#include "gfx/image.h"
#include "gfx/picture.h"

namespace {

// Index of a rotation code in the origins table (codes 4, 1, 2, 0 in that order); -1 when unknown.
int OriginIndex(int code) {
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

}  // namespace

void InitDisplay(GfxDisplay* display) {
  // Everything zero: no back buffer, not suspended, no error, empty slots; the pixel-format
  // parameters are set when the display is opened.
  std::memset(display, 0, sizeof(*display));
}

void DestroyDisplay(GfxDisplay* display) { CloseDisplay(display); }

void CloseDisplay(GfxDisplay* display) {
  std::free(display->back_buffer);
  display->back_buffer = nullptr;
  display->origin = nullptr;
  for (auto& o : display->origins) o = nullptr;
  display->frame_pointer = nullptr;
  display->logical_width = 0;
  display->logical_height = 0;
  display->native_width = 0;
  display->native_height = 0;
  display->pixel_count = 0;
  display->back_buffer_bytes = 0;
}

bool SetDisplayPixelFormat(GfxDisplay* display, uint32_t pixel_format) {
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
  display->frame_pointer = display->back_buffer;
  display->orientation_at_open = GFX_DMDO_0;
  display->imaging_factory = GetImagingFactory();

  // The four origins, computed once from the native layout: code 4 starts at the end of the first
  // native row, code 1 at the start of the last row, code 2 at the last pixel, code 0 at the start.
  uint8_t* base = reinterpret_cast<uint8_t*>(display->back_buffer);
  const intptr_t nx = display->native_x_step, ny = display->native_y_step;
  const intptr_t w = native_width, h = native_height;
  display->origins[0] = base + nx * (w - 1);
  display->origins[1] = base + ny * (h - 1);
  display->origins[2] = base + h * ny - nx;
  display->origins[3] = base;
  SetRotation(display, display->orientation_at_open);
  return 1;
}

int SetRotation(GfxDisplay* display, int code) {
  int index = OriginIndex(code);
  if (index < 0) {
    display->last_error = GFX_ERR_BAD_ARGUMENT;
    return 0;
  }
  if (!display->back_buffer) return 0;
  const int32_t nx = display->native_x_step, ny = display->native_y_step;
  const int32_t w = display->native_width, h = display->native_height;
  display->origin = display->origins[index];
  switch (code) {
    case GFX_DMDO_0:
      display->logical_width = w;
      display->logical_height = h;
      display->logical_x_step = nx;
      display->logical_y_step = ny;
      break;
    case GFX_DMDO_90:
      display->logical_width = h;
      display->logical_height = w;
      display->logical_x_step = -ny;
      display->logical_y_step = nx;
      break;
    case GFX_DMDO_180:
      display->logical_width = w;
      display->logical_height = h;
      display->logical_x_step = -nx;
      display->logical_y_step = -ny;
      break;
    case GFX_DMDO_270:
      display->logical_width = h;
      display->logical_height = w;
      display->logical_x_step = ny;
      display->logical_y_step = -nx;
      break;
  }
  display->current_rotation = static_cast<uint8_t>(code);
  display->axes_swapped = (code == GFX_DMDO_90 || code == GFX_DMDO_270) ? 1 : 0;
  return 1;
}

int AngleToOrientation(int degrees) {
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
  if (display->kind == GFX_MEMORY && display->present_hook)
    display->present_hook(display->present_context, display);
  return 1;
}

// not built yet: opens the raw frame buffer, DirectDraw or GDI back-end by the kind and the device-model
// table, with its back buffer.
int OpenDisplay(GfxDisplay*, HWND, BYTE*) { return 1; }
// not built yet: releases the hardware keys and the DirectDraw objects.
int ShutdownDisplay(GfxDisplay*) { return 1; }
// not built yet: releases the hardware keys and sets suspended.
int SuspendDisplay(GfxDisplay*) { return 1; }
// not built yet: grabs the hardware keys, restores lost surfaces and clears suspended.
int ResumeDisplay(GfxDisplay*) { return 1; }
// not built yet: re-creates the back-end's bitmap and sets the logical view for the new orientation.
int HandleOrientationChange(GfxDisplay*, int) { return 1; }
// not built yet: the screen's orientation code from ChangeDisplaySettingsEx with CDS_TEST.
int GetDisplayOrientation() { return 0; }
