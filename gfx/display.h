// GfxDisplay: the one display context of a program. It owns the back buffer into which every screen is
// composed, in the memory order of the frame buffer (its native layout), and the logical view in which
// the screens draw: logical pixel (x, y) lies at origin + x * logical x step + y * logical y step bytes.
// Rotation is nothing but a choice of origin, logical size and steps; presenting never rotates. The
// display also holds the pixel-format parameters with which everything blends.
//
// Opened here on a memory back-end (the back buffer alone, presented to an optional hook); the frame
// buffer, DirectDraw and GDI back-ends open through the same record.
#pragma once

#include <cstdint>

#include "gfx/pixel.h"
#include "platform/types.h"

struct GfxBrush;
struct GfxDisplay;
struct IImagingFactory;

// Back-end kinds.
#define GFX_MEMORY 0
#define GFX_RAW_BUFFER 1
#define GFX_DIRECT_DRAW 2
#define GFX_GDI 3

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
  uint8_t kind;       // GFX_MEMORY, GFX_RAW_BUFFER, GFX_DIRECT_DRAW or GFX_GDI
  void* direct_draw;  // DirectDraw back-end state (kind GFX_DIRECT_DRAW only)
  void* primary_surface;
  HMODULE game_api_module, direct_draw_module;
  void* direct_draw_create;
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
};

void InitDisplay(GfxDisplay* display);
void DestroyDisplay(GfxDisplay* display);
// Frees the back buffer and everything the back-end holds; the display is closed afterwards.
void CloseDisplay(GfxDisplay* display);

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

// Makes the logical view the given rotation of the native layout (codes 0, 1, 2, 4). An unknown code
// changes nothing and returns 0 (last error GFX_ERR_BAD_ARGUMENT); a display without a back buffer
// returns 0 too.
int SetRotation(GfxDisplay* display, int code);

// An angle in degrees as an orientation code: 90 -> 1, 180 -> 2, 270 -> 4, anything else 0, after
// normalising negative angles and angles above 360.
int AngleToOrientation(int degrees);

// Frame brackets: 1, or 0 with last error GFX_ERR_SUSPENDED while drawing is suspended.
int BeginDraw(GfxDisplay* display);
int EndDraw(GfxDisplay* display);
// Shows the back buffer. Memory back-end: hands the frame to the present hook. 0 while suspended.
int PresentScreen(GfxDisplay* display);

// Address of logical pixel (x, y); the caller keeps x and y inside the logical view.
inline uint16_t* LogicalPixel(const GfxDisplay* display, int32_t x, int32_t y) {
  return reinterpret_cast<uint16_t*>(display->origin + static_cast<intptr_t>(x) * display->logical_x_step +
                                     static_cast<intptr_t>(y) * display->logical_y_step);
}

// The display of a program window: the back-end of the requested kind (in/out: receives the kind
// opened), its back buffer and origins. 1 on success.
int OpenDisplay(GfxDisplay* display, HWND window, BYTE* kind);
// Releases the hardware keys and the back-end's device objects before exit. 1.
int ShutdownDisplay(GfxDisplay* display);
// Drawing suspended (focus lost, minimised) and resumed. 1.
int SuspendDisplay(GfxDisplay* display);
int ResumeDisplay(GfxDisplay* display);
// The screen was rotated to the orientation code: the back-end and the logical view follow.
int HandleOrientationChange(GfxDisplay* display, int orientation);
// The screen's orientation code now.
int GetDisplayOrientation();
