// DirectDraw as the device offers it: one object per program (DirectDrawCreate of "ddraw.dll", see
// platform/modules.h) that makes the primary surface, the screen itself (platform/screen.h). Only
// the calls the programs make exist. A Lock describes the screen as the user sees it: lpSurface is
// the address of its pixel (0, 0), lXPitch and lPitch the bytes to its right and lower neighbours,
// so at 90, 180 and 270 degrees they are negative or exchanged. Another program that takes the screen
// makes the surface lost: Lock then answers DDERR_SURFACELOST until RestoreAllSurfaces.
#pragma once

#include "platform/com.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS static_cast<HRESULT>(0x80070057u)
#define DDERR_SURFACELOST static_cast<HRESULT>(0x887601C2u)
#define DDERR_NODIRECTDRAWHW static_cast<HRESULT>(0x887600FFu)

// Surface capabilities.
#define DDSCAPS_PRIMARYSURFACE 0x00000040u
#define DDSCAPS_SYSTEMMEMORY 0x00000080u
#define DDSCAPS_VIDEOMEMORY 0x00000100u
// Surface description fields.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_XPITCH 0x00000010u
#define DDSD_PIXELFORMAT 0x00001000u
// Lock flags (both only ask to wait: the simulated screen is never busy).
#define DDLOCK_WAITNOTBUSY 0x00000008u
#define DDLOCK_WRITEONLY 0x00000004u
// Cooperative levels.
#define DDSCL_NORMAL 0x00000000u
#define DDSCL_FULLSCREEN 0x00000001u

struct DDSCAPS {
  DWORD dwCaps;
};
struct DDPIXELFORMAT {
  DWORD dwSize, dwFlags, dwFourCC, dwRGBBitCount, dwRBitMask, dwGBitMask, dwBBitMask, dwRGBAlphaBitMask;
};
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  LONG lXPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  LPVOID lpSurface;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
  DWORD dwSurfaceSize;
};
struct DDCAPS {
  DWORD dwSize;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;  // the surface capabilities the driver offers
};

struct IDirectDrawSurface : IUnknown {
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  virtual HRESULT IsLost() = 0;  // DD_OK, or DDERR_SURFACELOST
  virtual HRESULT Restore() = 0;
};

struct IDirectDraw : IUnknown {
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) = 0;
  // Only the primary surface (DDSD_CAPS with DDSCAPS_PRIMARYSURFACE and one memory flag) is made.
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) = 0;
  virtual HRESULT RestoreAllSurfaces() = 0;
};

typedef HRESULT (*LPDIRECTDRAWCREATE)(GUID* driver, IDirectDraw** object, IUnknown* outer);
