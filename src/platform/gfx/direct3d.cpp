/*
 * Answers Direct3D-style adapter queries from SDL's list of displays and passes device creation to
 * Device::Create. Each SDL display counts as one adapter, and its modes come from SDL, turned into
 * Direct3D format numbers by FormatFromSdl, with unknown formats dropped. Modes is rebuilt on
 * every call to GetAdapterModeCount and EnumAdapterModes, so a mode index holds only while SDL's
 * list stays the same. The reference device type stands for the GL library's software rasteriser:
 * GetDeviceCaps refuses it when that rasteriser can't be had, and CreateDevice throws away a
 * device whose renderer name is not a software one.
 */
#include "platform/gfx/direct3d.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_formats.h"
#include "platform/gfx/rasteriser.h"
#include "platform/gfx/video_start.h"

namespace kiv::gfx {

// Returns 0 for any SDL format without a match here; Modes then skips the mode, and
// GetAdapterDisplayMode reports X8R8G8B8 instead.
std::uint32_t FormatFromSdl(std::uint32_t sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
      return kFmtX8R8G8B8;
    case SDL_PIXELFORMAT_ARGB8888:
      return kFmtA8R8G8B8;
    case SDL_PIXELFORMAT_RGB24:
      return kFmtR8G8B8;
    case SDL_PIXELFORMAT_RGB565:
      return kFmtR5G6B5;
    case SDL_PIXELFORMAT_RGB555:
      return kFmtX1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555:
      return kFmtA1R5G5B5;
    case SDL_PIXELFORMAT_ARGB4444:
      return kFmtA4R4G4B4;
    default:
      return 0;
  }
}

std::unique_ptr<Direct3D> Direct3D::Create() {
  // SDL video must be running before any adapter query, so nothing is created when it can't start.
  if (!StartVideo()) return nullptr;
  return std::unique_ptr<Direct3D>(new Direct3D());
}

Direct3D::~Direct3D() = default;

std::uint32_t Direct3D::GetAdapterCount() const {
  const int n = SDL_GetNumVideoDisplays();
  // SDL gives a negative count on error; that becomes zero adapters, so every adapter index then
  // fails the range checks.
  return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

HResult Direct3D::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t /*flags*/,
                                       AdapterIdentifier& out) const {
  if (adapter >= GetAdapterCount()) return kErrInvalidCall;
  out = AdapterIdentifier{};
  std::snprintf(out.driver, sizeof out.driver, "%s", SDL_GetCurrentVideoDriver());
  const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
  // Adapter 0 without a name gives "Display 0"; with a name, the name follows after one space.
  // Both fields are cut to their fixed size and always end in a terminator.
  std::snprintf(out.description, sizeof out.description, "Display %u%s%s", adapter, name ? " " : "",
                name ? name : "");
  return kOk;
}

std::vector<DisplayMode> Direct3D::Modes(std::uint32_t adapter) const {
  std::vector<DisplayMode> modes;
  if (adapter >= GetAdapterCount()) return modes;
  const int n = SDL_GetNumDisplayModes(static_cast<int>(adapter));
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &m) != 0) continue;
    const std::uint32_t format = FormatFromSdl(m.format);
    if (m.w <= 0 || m.h <= 0 || format == 0) continue;  // drivers without real modes report empty ones
    modes.push_back({static_cast<std::uint32_t>(m.w), static_cast<std::uint32_t>(m.h),
                     static_cast<std::uint32_t>(m.refresh_rate), format});
  }
  // When no mode survives the filter, the desktop mode becomes the only one, so the count is at
  // least one whenever the desktop mode can be read.
  if (modes.empty()) {
    DisplayMode desktop;
    if (GetAdapterDisplayMode(adapter, desktop) == kOk) modes.push_back(desktop);
  }
  return modes;
}

std::uint32_t Direct3D::GetAdapterModeCount(std::uint32_t adapter) const {
  return static_cast<std::uint32_t>(Modes(adapter).size());
}

HResult Direct3D::EnumAdapterModes(std::uint32_t adapter, std::uint32_t mode, DisplayMode& out) const {
  // The list is built again here, so an index taken from GetAdapterModeCount matches only while
  // SDL's list is unchanged.
  const std::vector<DisplayMode> modes = Modes(adapter);
  if (mode >= modes.size()) return kErrInvalidCall;
  out = modes[mode];
  return kOk;
}

HResult Direct3D::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& out) const {
  if (adapter >= GetAdapterCount()) return kErrInvalidCall;
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0) return kErrNotAvailable;
  out.width = static_cast<std::uint32_t>(m.w);
  out.height = static_cast<std::uint32_t>(m.h);
  out.refreshRate = static_cast<std::uint32_t>(m.refresh_rate);
  out.format = FormatFromSdl(m.format);
  // Unlike Modes, which drops a mode with an unknown format, the desktop mode keeps its size and
  // reports X8R8G8B8.
  if (out.format == 0) out.format = kFmtX8R8G8B8;
  return kOk;
}

HResult Direct3D::CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t adapterFormat,
                                    std::uint32_t usage, std::uint32_t resourceType,
                                    std::uint32_t checkFormat) const {
  if (adapter >= GetAdapterCount() || (deviceType != kDevTypeHal && deviceType != kDevTypeRef)) {
    return kErrInvalidCall;
  }
  if (!IsDisplayFormat(adapterFormat)) return kErrNotAvailable;
  // Depth-stencil use needs a surface and a format with a GL depth format. Render-target use needs
  // a colour-target format, and any other use takes either a colour-target or a display format.
  if (usage & kUsageDepthStencil) {
    return resourceType == kResourceSurface && GlDepthFormat(checkFormat) != 0 ? kOk : kErrNotAvailable;
  }
  if (usage & kUsageRenderTarget) return IsColorTargetFormat(checkFormat) ? kOk : kErrNotAvailable;
  return IsColorTargetFormat(checkFormat) || IsDisplayFormat(checkFormat) ? kOk : kErrNotAvailable;
}

HResult Direct3D::GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, Caps& out) const {
  if (adapter >= GetAdapterCount() || (deviceType != kDevTypeHal && deviceType != kDevTypeRef)) {
    return kErrInvalidCall;
  }
  // The software device is the GL library's software rasteriser, when it has
  // one and the game window's GL can start it after the start window's closed.
  if (deviceType == kDevTypeRef && (!SoftwareRasteriserInstalled() || !GlDriverRestartsAfterLastWindow()))
    return kErrNotAvailable;
  // Cleared first, so every field not set below reads zero.
  out = Caps{};
  out.deviceType = deviceType;
  out.adapterOrdinal = adapter;
  out.devCaps = kDevCapsHwTransformAndLight;
  out.maxTextureWidth = out.maxTextureHeight = kMaxTextureSide;
  out.maxActiveLights = 8;
  out.maxSimultaneousTextures = kStageCount;
  out.vertexShaderVersion = 0xFFFE0101;
  out.pixelShaderVersion = 0xFFFF0104;
  return kOk;
}

HResult Direct3D::CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t /*behaviorFlags*/,
                               const PresentParameters& parameters, std::unique_ptr<Device>& out) const {
  // Cleared first, so a failed call never leaves an earlier device in the caller's pointer.
  out.reset();
  if (adapter >= GetAdapterCount() || (deviceType != kDevTypeHal && deviceType != kDevTypeRef)) {
    return kErrInvalidCall;
  }
  const HResult hr = Device::Create(parameters, out);
  // The driver was chosen when the GL library started: a window open since
  // then kept the display's driver, and a software device would not be one.
  if (hr == kOk && deviceType == kDevTypeRef && !IsSoftwareRenderer(out->Renderer())) {
    // Dropping the device here destroys it and its context before the error goes back.
    out.reset();
    return kErrNotAvailable;
  }
  return hr;
}

}  // namespace kiv::gfx
