// GfxDisplay: the one display context of a program. It owns the back buffer into which every screen is
// composed, in the memory order of the frame buffer (its native layout), and the logical view in which
// the screens draw: logical pixel (x, y) lies at origin + x * logical x step + y * logical y step bytes.
// Rotation is nothing but a choice of origin, logical size and steps; presenting never rotates. The
// display also holds the pixel-format parameters with which everything blends.
//
// Three back-ends show the frame: the raw frame buffer, the DirectDraw primary surface and a 16-bit GDI
// bitmap blitted to the window; a memory back-end (the back buffer alone, presented to an optional
// hook) serves tests and benchmarks. The back buffer is always dense (rows of native width pixels);
// the present copies its rows to the frame buffer's own row distance, so a frame buffer with padded
// rows or negative strides is written only where it lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/pixel.h"
#include "platform/ddraw.h"
#include "platform/types.h"

struct GfxBrush;
struct GfxDisplay;
struct IImagingFactory;

// Back-end kinds. OpenDisplay opens only the three device back-ends (1 to 3); the memory back-end is
// opened by OpenMemoryDisplay alone, and its kind is no request OpenDisplay takes.
#define GFX_RAW_BUFFER 1
#define GFX_DIRECT_DRAW 2
#define GFX_GDI 3
#define GFX_MEMORY 0x80

// Last-error codes.
#define GFX_ERR_NO_DISPLAY 100
#define GFX_ERR_NO_MEMORY 102
#define GFX_ERR_SUSPENDED 105
#define GFX_ERR_BAD_ARGUMENT 106
#define GFX_ERR_NULL_OBJECT 113

// Orientation codes (as the screen reports them).
#define GFX_DMDO_0 0
#define GFX_DMDO_90 1
#define GFX_DMDO_180 2
#define GFX_DMDO_270 4

// Called by PresentScreen of the memory back-end with the finished frame.
typedef void (*GfxPresentHook)(void* context, const GfxDisplay* display);

struct GfxDisplay {
  int32_t native_x_step, native_y_step;    // byte steps of the back buffer's native layout
  int32_t logical_width, logical_height;   // size of the logical view
  int32_t logical_x_step, logical_y_step;  // byte steps of the logical view (may be negative)
  uint8_t fold_shift, red_shift, green_right_shift;
  uint32_t blend_mask, green_mask;
  uint8_t orientation_at_open;       // orientation code when the display was opened
  uint8_t current_rotation;          // orientation code of the logical view now in force
  IImagingFactory* imaging_factory;  // the process-wide factory, not owned
  uint32_t screen_pixel_format;      // GFX_PIXEL_FORMAT_RGB565 or GFX_PIXEL_FORMAT_RGB555
  uint8_t axes_swapped;              // set for rotations 1 and 4; blitters only choose their loop order by it
  uint8_t* origins[4];               // logical origins for rotation codes 4, 1, 2 and 0, in that order
  uint16_t* back_buffer;             // native width x native height pixels, owned
  uint8_t* origin;                   // origin of the logical view now in force
  void* frame_pointer;               // first byte of the memory the back buffer is presented to
  int32_t native_width, native_height;  // screen size in the back buffer's memory order
  int32_t hardware_x_stride, hardware_y_stride;
  uint8_t kind;              // GFX_RAW_BUFFER, GFX_DIRECT_DRAW, GFX_GDI or GFX_MEMORY; 0 while closed
  IDirectDraw* direct_draw;  // DirectDraw back-end state (kind GFX_DIRECT_DRAW only)
  DDSURFACEDESC surface_description;
  IDirectDrawSurface* primary_surface;
  HMODULE game_api_module, direct_draw_module;
  LPDIRECTDRAWCREATE direct_draw_create;
  int32_t pixel_count;         // native width x native height
  uint32_t back_buffer_bytes;  // 2 x pixel count
  uint32_t suspended;          // non-zero while drawing is suspended
  HWND window;
  HBITMAP gdi_bitmap;
  uint32_t last_error;
  int (*open_input)();
  int (*close_input)();
  GfxBrush* pen_slot;
  GfxBrush* brush_slot;
  GfxPresentHook present_hook;  // memory back-end: receives each presented frame (may be null)
  void* present_context;
  int32_t frame_pitch;  // bytes between the frame buffer's rows of native width pixels (>= 2 x width)
};

void InitDisplay(GfxDisplay* display);
void DestroyDisplay(GfxDisplay* display);
// Releases what the back-end holds (DirectDraw surface, object and module), frees the back buffer, the
// GDI bitmap and "GX.dll"; the hardware keys stay as they are. The display is closed afterwards.
void CloseDisplay(GfxDisplay* display);

// Opens the display for the window. *kind holds the requested back-end and receives the one opened.
// Unless GDI is asked for, the device's OEM string may choose the back-end (device-model table); a
// raw frame buffer that does not open falls back to DirectDraw and the other way round, a GDI that does
// not open to the raw frame buffer. Returns 1; 0 with last error GFX_ERR_NO_DISPLAY when no back-end
// opens or the request is no back-end, GFX_ERR_NO_MEMORY without a back buffer, and 0 (no code) without
// an imaging factory. Then claims the hardware keys and sets the logical view to the screen's orientation.
int OpenDisplay(GfxDisplay* display, HWND window, uint8_t* kind);
// The back-ends. Each sets the native size, the hardware strides and the frame it presents to, and
// answers 1 when it opened; the raw frame buffer and DirectDraw refuse strides they cannot describe.
int InitGdiBackend(GfxDisplay* display);
int InitRawBufferBackend(GfxDisplay* display);
int InitDirectDrawBackend(GfxDisplay* display);
// Before exit: gives back the hardware keys and releases DirectDraw. Returns 1.
int ShutdownDisplay(GfxDisplay* display);
// Gives back the hardware keys and refuses drawing until ResumeDisplay, which claims the keys again and
// restores a lost DirectDraw surface. Both return 1.
int SuspendDisplay(GfxDisplay* display);
int ResumeDisplay(GfxDisplay* display);
// The screen turned to the given orientation code: DirectDraw restores its surfaces; GDI makes its
// bitmap again at the turned size and sets the logical view relative to the orientation at open; the
// raw frame buffer only records the code. Returns 1, or 0 for an unknown code.
int HandleOrientationChange(GfxDisplay* display, int code);
// The screen's orientation code now (DMDO_ 0, 1, 2, 4).
int GetDisplayOrientation();
// The table of the device models whose OEM string chooses the back-end: the kind for `oem`, or
// `requested` when no row decides.
uint8_t DeviceModelKind(const WCHAR* oem, uint8_t requested);
// Tests: the allocator of the back buffer (null: calloc).
void SetDisplayAllocatorForTests(void* (*allocate)(size_t count, size_t size));

// Opens the display on a memory back-end of native_width x native_height pixels (dense layout: native
// steps 2 and 2 x width) in the given pixel format, with the logical view at rotation 0. Returns 1, or
// 0 with last error GFX_ERR_BAD_ARGUMENT for a bad size or format, GFX_ERR_NO_MEMORY when the back
// buffer cannot be had.
int OpenMemoryDisplay(GfxDisplay* display, int32_t native_width, int32_t native_height,
                      uint32_t pixel_format);

// Sets the pixel-format parameters of the display (GFX_PIXEL_FORMAT_RGB565 or _RGB555); false otherwise.
bool SetDisplayPixelFormat(GfxDisplay* display, uint32_t pixel_format);
inline GfxPixelFormat DisplayPixelFormat(const GfxDisplay* display) {
  return {display->fold_shift, display->red_shift, display->green_right_shift, display->blend_mask,
          display->green_mask};
}

// Makes the logical view the given rotation of the native layout (codes 0, 1, 2, 4). GDI makes its
// bitmap again and always takes code 0; DirectDraw first restores its surfaces. An unknown code changes
// nothing and returns 0 (last error GFX_ERR_BAD_ARGUMENT); a display without a back buffer returns 0 too.
int SetRotation(GfxDisplay* display, int code);

// An angle in degrees as an orientation code: 90 -> 1, 180 -> 2, 270 -> 4, anything else 0, after
// normalising negative angles and angles above 360.
int AngleToOrientation(int degrees);

// A touch point in a w x h screen turned by a number of quarter turns: 1 gives (w - y, x), 2 (w - x,
// h - y), 3 (y, h - x); any other number leaves it.
void TurnTouchPoint(int32_t* x, int32_t* y, int quarters, int32_t w, int32_t h);

// Frame brackets: 1, or 0 with last error GFX_ERR_SUSPENDED while drawing is suspended.
int BeginDraw(GfxDisplay* display);
int EndDraw(GfxDisplay* display);
// Shows the back buffer: copies it to the raw frame buffer, to where the DirectDraw surface's lock says
// (restoring a lost surface once), or into the GDI bitmap blitted to the window; the memory back-end
// hands the frame to the present hook. 0 while suspended (last error GFX_ERR_SUSPENDED) or when the
// frame could not be shown.
int PresentScreen(GfxDisplay* display);

// Address of logical pixel (x, y); the caller keeps x and y inside the logical view.
inline uint16_t* LogicalPixel(const GfxDisplay* display, int32_t x, int32_t y) {
  return reinterpret_cast<uint16_t*>(display->origin + static_cast<intptr_t>(x) * display->logical_x_step +
                                     static_cast<intptr_t>(y) * display->logical_y_step);
}
