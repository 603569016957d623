// The media player's UI plug-in interface: an in-process object that a player creates with its window
// and hands its core to. The Bluetooth stereo and remote-control plug-ins are such objects; they steer
// playback through the core's controls.
#pragma once

#include "platform/com.h"
#include "platform/media_player.h"
#include "platform/types.h"
#include "platform/window.h"

// {4C5E8F9F-AD3E-4BF9-9753-FCD30D6D38DD}
inline constexpr IID IID_IWMPPluginUI = {
    0x4C5E8F9F, 0xAD3E, 0x4BF9, {0x97, 0x53, 0xFC, 0xD3, 0x0D, 0x6D, 0x38, 0xDD}};

struct IWMPPluginUI : IUnknown {
  // The core the plug-in steers; null when the player shuts the plug-in down.
  virtual HRESULT SetCore(IWMPCore* core) = 0;
  // Makes the plug-in's window under `parent` and gives it back.
  virtual HRESULT Create(HWND parent, HWND* window) = 0;
  virtual HRESULT Destroy() = 0;
  virtual HRESULT DisplayPropertyPage(HWND parent) = 0;
  virtual HRESULT GetProperty(const WCHAR* name, VARIANT* value) = 0;
  virtual HRESULT SetProperty(const WCHAR* name, const VARIANT* value) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message) = 0;

 protected:
  ~IWMPPluginUI() = default;
};
