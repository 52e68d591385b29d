/*
 * Holds the global graphics state and a thin Direct3D-style layer over it: creating Direct3D and
 * the device, enumerating adapters and display modes, choosing display and depth formats, loading
 * textures and setting draw states. Creation runs in order: GraphicsCreateDirectX sets the flag
 * GraphicsCreateDirect3D needs, and the device calls need graphics.direct3d, which D3D() checks.
 * Most calls go through D3D(), Dev() and CheckResult, so a missing object or a failed call raises
 * a KivError; GraphicsCreateDevice catches it and returns its number instead. Message boxes go
 * through an optional hook.
 */
#include "media/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "core/hooks.h"
#include "core/package.h"
#include "media/device_reset.h"
#include "media/quad_batcher.h"
#include "platform/gfx/rasteriser.h"
#include "platform/os/clock.h"

namespace kiv {

Graphics graphics;
GraphicsHooks graphicsHooks;

void Graphics::Reset() {
  // The surfaces and the logo texture are released before the device, in a fixed order, rather
  // than in the member order the assignment below would use.
  pickDepthSurface.reset();
  pickTarget.reset();
  loadingLogo.reset();
  direct3dDevice.reset();
  *this = Graphics{};
}

void GraphicsHooks::Reset() { *this = GraphicsHooks{}; }

void ShowGraphicsBox(const std::string& text, const std::string& title, BoxIcon icon) {
  // With no messageBox hook the text falls back to ShowErrorBox, whose arguments take the title
  // first.
  if (graphicsHooks.messageBox) {
    graphicsHooks.messageBox(text, title, icon);
  } else {
    ShowErrorBox(title, text);
  }
}

// An unset hook counts as false.
bool HookFlag(const std::function<bool()>& hook) { return hook ? hook() : false; }

void CheckResult(gfx::HResult hr, const char* what) {
  // Any result other than kOk raises with the result as the error number and the text "<what>
  // failed.".
  if (hr != gfx::kOk) RaiseError(hr, std::string(what) + " failed.");
}

namespace {

gfx::Direct3D& D3D() {
  if (!graphics.direct3d) RaiseError(91, "Direct3D is not created.");
  return *graphics.direct3d;
}

gfx::Device& Dev() {
  if (!graphics.direct3dDevice) RaiseError(91, "The Direct3D device is not created.");
  return *graphics.direct3dDevice;
}

std::uint32_t Adapter() { return static_cast<std::uint32_t>(graphics.videoAdapter); }
std::uint32_t DeviceType() { return static_cast<std::uint32_t>(graphics.videoDeviceType); }

}  // namespace

void GraphicsSetDeviceType(std::int32_t deviceType) {
  graphics.videoDeviceType = deviceType;
  // The reference device type switches to the software rasteriser; any other type passes false.
  gfx::ChooseSoftwareRasteriser(static_cast<std::uint32_t>(deviceType) == gfx::kDevTypeRef);
}

std::int32_t GraphicsCreateDirectX() {
  const double quarter = static_cast<double>(0.7853981852531433f);
  const double pi = static_cast<double>(3.1415927410125732f);
  for (int d = 0; d < 8; ++d) {
    // The constants are pi/4 and pi as floats widened to double. Example: d 0 gives angle -pi and
    // step (-1, 0), d 1 gives -3pi/4 and (-1, -1), d 2 gives (0, -1), d 4 gives (1, 0); rounding
    // turns the small error in sin(-pi) into 0.
    const double angle = d * quarter - pi;
    graphics.directionSteps[static_cast<std::size_t>(d)] = {
        static_cast<std::int32_t>(std::nearbyint(std::cos(angle))),
        static_cast<std::int32_t>(std::nearbyint(std::sin(angle)))};
  }
  graphics.directX = true;
  return 0;
}

void GraphicsReleaseDirectX() { graphics.directX = false; }

void GraphicsUpdateFrameRate() {
  const std::uint32_t now = os::GetTickCount();
  // A zero start time marks the first call, which opens the measuring window.
  if (graphics.frameStartTime == 0) graphics.frameStartTime = now;
  graphics.frameLastTime = now;
  graphics.frameCount += 1;
  const std::int64_t elapsed =
      static_cast<std::int64_t>(now) - static_cast<std::int64_t>(graphics.frameStartTime);
  // The rate only updates after more than 100 ms; example: 50 frames over 1000 ms give 50 / 1.0 =
  // 50 frames per second.
  if (elapsed > 100) {
    graphics.frameRate = static_cast<float>(graphics.frameCount / (static_cast<double>(elapsed) / 1000));
  }
  // After more than 5 s the window restarts at this frame, so the rate tracks the last few seconds
  // rather than the whole run.
  if (elapsed > 5000) {
    graphics.frameStartTime = now;
    graphics.frameCount = 0;
  }
}

std::int32_t GraphicsCreateDirect3D() {
  // Fails with 91 until GraphicsCreateDirectX has run.
  if (!graphics.directX) return 91;
  graphics.direct3d = gfx::Direct3D::Create();
  return graphics.direct3d ? 0 : gfx::kErrNotAvailable;
}

void GraphicsReleaseDirect3D() { graphics.direct3d.reset(); }

void GraphicsCreateD3DX() {
  graphics.d3dx = true;
  // The quad batcher's arrays are created together with the D3DX flag.
  quadBatch.CreateArrays();
}

void GraphicsReleaseD3DX() { graphics.d3dx = false; }

void GraphicsEnumAdapters() {
  gfx::Direct3D& d3d = D3D();
  const std::uint32_t count = d3d.GetAdapterCount();
  graphics.adapterList.clear();
  // The list is emptied first, so zero adapters leave it empty; a failed identifier query raises
  // with the earlier entries already filled.
  if (count == 0) return;
  graphics.adapterList.assign(count, gfx::AdapterIdentifier{});
  for (std::uint32_t i = 0; i < count; ++i) {
    CheckResult(d3d.GetAdapterIdentifier(i, 2, graphics.adapterList[i]), "GetAdapterIdentifier");
  }
}

void GraphicsEnumDisplayModes(std::int32_t adapter) {
  gfx::Direct3D& d3d = D3D();
  const std::uint32_t a = static_cast<std::uint32_t>(adapter);
  const std::uint32_t count = d3d.GetAdapterModeCount(a);
  graphics.displayModes.clear();
  if (count == 0) return;
  graphics.displayModes.assign(count, gfx::DisplayMode{});
  for (std::uint32_t i = 0; i < count; ++i) {
    CheckResult(d3d.EnumAdapterModes(a, i, graphics.displayModes[i]), "EnumAdapterModes");
  }
}

gfx::HResult GraphicsGetDeviceCaps(std::int32_t adapter, std::int32_t deviceType) {
  // Only the call's result is returned and the caps read are discarded, so this reports whether
  // caps can be read for the pair.
  if (!graphics.direct3d || adapter < 0 || deviceType < 0) return gfx::kErrInvalidCall;
  gfx::Caps caps;
  return graphics.direct3d->GetDeviceCaps(static_cast<std::uint32_t>(adapter),
                                          static_cast<std::uint32_t>(deviceType), caps);
}

bool GraphicsLargestWindow(std::int32_t adapter, std::int32_t deviceType, std::int32_t& width,
                           std::int32_t& height) {
  if (!graphics.direct3d || adapter < 0 || deviceType < 0) return false;
  const std::uint32_t a = static_cast<std::uint32_t>(adapter);
  gfx::Caps caps;
  gfx::DisplayMode desktop;
  if (graphics.direct3d->GetDeviceCaps(a, static_cast<std::uint32_t>(deviceType), caps) != gfx::kOk ||
      graphics.direct3d->GetAdapterDisplayMode(a, desktop) != gfx::kOk) {
    return false;
  }
  // Each side is the smaller of the maximum texture size and the desktop size; example: caps of
  // 2048 by 2048 on a 1920 by 1080 desktop give 1920 by 1080.
  width = static_cast<std::int32_t>(std::min(caps.maxTextureWidth, desktop.width));
  height = static_cast<std::int32_t>(std::min(caps.maxTextureHeight, desktop.height));
  return true;
}

std::int32_t FormatBitsPerPixel(std::uint32_t format) {
  switch (format) {
    // Any format code not listed gives 0, so such a mode never matches a nonzero bit request.
    case 20:
      return 24;
    case 21:
    case 22:
      return 32;
    case 23:
    case 24:
    case 25:
    case 26:
    case 29:
    case 30:
      return 16;
    case 27:
    case 28:
    case 40:
    case 41:
      return 8;
    default:
      return 0;
  }
}

bool FindDepthFormat(std::uint32_t adapterFormat, std::uint32_t& depthFormat, bool wantDepth,
                     bool wantStencil) {
  static constexpr std::uint32_t kStencil[] = {gfx::kFmtD24S8, gfx::kFmtD24X4S4, gfx::kFmtD15S1};
  static constexpr std::uint32_t kDepth[] = {gfx::kFmtD16,   gfx::kFmtD24X8,   gfx::kFmtD32,
                                             gfx::kFmtD24S8, gfx::kFmtD24X4S4, gfx::kFmtD15S1};
  (void)wantDepth;
  // wantDepth does not change the search: with wantStencil the three stencil formats are tried,
  // otherwise the six-entry list, and the first one the adapter accepts as a depth-stencil surface
  // wins.
  gfx::Direct3D& d3d = D3D();
  const auto tryList = [&](const std::uint32_t* list, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (d3d.CheckDeviceFormat(Adapter(), DeviceType(), adapterFormat, gfx::kUsageDepthStencil,
                                gfx::kResourceSurface, list[i]) == gfx::kOk) {
        depthFormat = list[i];
        return true;
      }
    }
    return false;
  };
  if (wantStencil) return tryList(kStencil, 3);
  return tryList(kDepth, 6);
}

bool GraphicsFindDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t refresh,
                             std::uint32_t& displayFormat, std::uint32_t& depthFormat, bool wantDepth,
                             bool wantStencil) {
  depthFormat = 0;
  // A zero width or height with zero bits and refresh asks for the desktop's current format;
  // otherwise the enumerated modes of graphics.videoAdapter are searched.
  if ((width == 0 || height == 0) && bits == 0 && refresh == 0) {
    gfx::DisplayMode desktop;
    CheckResult(D3D().GetAdapterDisplayMode(Adapter(), desktop), "GetAdapterDisplayMode");
    displayFormat = desktop.format;
    FindDepthFormat(displayFormat, depthFormat, wantDepth, wantStencil);
  } else {
    GraphicsEnumDisplayModes(graphics.videoAdapter);
    displayFormat = 0;
    for (const gfx::DisplayMode& mode : graphics.displayModes) {
      if (static_cast<std::int32_t>(mode.width) != width ||
          static_cast<std::int32_t>(mode.height) != height) {
        continue;
      }
      if (bits != 0 && FormatBitsPerPixel(mode.format) != bits) continue;
      if (refresh != 0 && static_cast<std::int32_t>(mode.refreshRate) != refresh) continue;
      // The first matching mode with a usable depth format ends the search; when none has one,
      // displayFormat keeps the last matching mode's format.
      displayFormat = mode.format;
      if (FindDepthFormat(displayFormat, depthFormat, wantDepth, wantStencil)) break;
    }
  }
  if (depthFormat != 0) return true;
  // Without a depth format the request is relaxed in steps, first dropping the refresh rate, then
  // the stencil wish; example: 800x600, 32 bits, 75 Hz with stencil tries 75 Hz, then any refresh,
  // then any refresh without stencil.
  if (refresh != 0) {
    return GraphicsFindDisplayMode(width, height, bits, 0, displayFormat, depthFormat, wantDepth,
                                   wantStencil);
  }
  if (wantDepth && wantStencil) {
    return GraphicsFindDisplayMode(width, height, bits, refresh, displayFormat, depthFormat, wantDepth,
                                   false);
  }
  return false;
}

std::int32_t GraphicsCreateDevice(gfx::Window* window, std::int32_t width, std::int32_t height,
                                  std::uint32_t format, std::int32_t refresh, std::int32_t backBufferCount,
                                  std::uint32_t depthFormat) {
  try {
    gfx::Direct3D& d3d = D3D();
    CheckResult(d3d.GetAdapterDisplayMode(Adapter(), graphics.desktopMode), "GetAdapterDisplayMode");
    CheckResult(d3d.GetDeviceCaps(Adapter(), DeviceType(), graphics.deviceCaps), "GetDeviceCaps");
    gfx::PresentParameters& pp = graphics.presentParameters;
    if (format == 0) {
      // Format 0 means a windowed device on the desktop format, refused with kErrInvalidDevice
      // when the desktop is palettised.
      if (graphics.desktopMode.format == gfx::kFmtP8 || graphics.desktopMode.format == gfx::kFmtA8P8) {
        return gfx::kErrInvalidDevice;
      }
      format = graphics.desktopMode.format;
      pp.swapEffect = gfx::kSwapDiscard;
      pp.backBufferCount = 0;
      pp.backBufferWidth = static_cast<std::uint32_t>(width);
      pp.backBufferHeight = static_cast<std::uint32_t>(height);
      pp.fullScreenRefreshRateInHz = 0;
      pp.windowed = 1;
    } else {
      pp.swapEffect = gfx::kSwapFlip;
      pp.backBufferCount = static_cast<std::uint32_t>(backBufferCount);
      pp.backBufferWidth = static_cast<std::uint32_t>(width);
      pp.backBufferHeight = static_cast<std::uint32_t>(height);
      pp.fullScreenRefreshRateInHz = static_cast<std::uint32_t>(refresh);
      pp.windowed = 0;
    }
    if (depthFormat != 0) {
      if (d3d.CheckDeviceFormat(Adapter(), DeviceType(), format, gfx::kUsageDepthStencil,
                                gfx::kResourceSurface, depthFormat) == gfx::kOk) {
        pp.enableAutoDepthStencil = 1;
      } else {
        pp.enableAutoDepthStencil = 0;
        // A depth format the adapter rejects for the back-buffer format only costs the depth
        // buffer, with a warning box; device creation goes on.
        ShowGraphicsBox("Could not create depth buffer.", "Depth Buffer Warning", BoxIcon::kInformation);
      }
    } else {
      pp.enableAutoDepthStencil = 0;
    }
    pp.backBufferFormat = format;
    pp.autoDepthStencilFormat = depthFormat;
    pp.multiSampleType = 0;
    pp.deviceWindow = window;
    pp.flags = 0;
    // Hardware vertex processing is asked for only when the caps report hardware transform and
    // lighting.
    const std::uint32_t behaviour = (graphics.deviceCaps.devCaps & gfx::kDevCapsHwTransformAndLight) != 0
                                        ? gfx::kCreateHardwareVertexProcessing
                                        : gfx::kCreateSoftwareVertexProcessing;
    CheckResult(d3d.CreateDevice(Adapter(), DeviceType(), behaviour, pp, graphics.direct3dDevice),
                "CreateDevice");
    // A nonzero defaultVertexFormat is set as the vertex shader straight after creation.
    if (graphics.defaultVertexFormat != 0) {
      CheckResult(graphics.direct3dDevice->SetVertexShader(graphics.defaultVertexFormat), "SetVertexShader");
    }
    return 0;
  } catch (const KivError& e) {
    return e.Number();
  }
}

gfx::TexturePtr TextureLoadFromBytes(const ByteList& bytes, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t colorKey, std::uint32_t format, std::uint32_t filter,
                                     std::uint32_t mipLevels, std::uint32_t mipFilter) {
  // Returns null for empty bytes or no device; unlike TextureLoadFromPackage, the creation result
  // is not checked here.
  if (bytes.empty() || !graphics.direct3dDevice) return nullptr;
  gfx::TexturePtr texture;
  gfx::CreateTextureFromFileInMemoryEx(*graphics.direct3dDevice, bytes.data(), bytes.size(), width, height,
                                       mipLevels, 0, format, 1, filter, mipFilter, colorKey, texture);
  return texture;
}

gfx::TexturePtr TextureLoadFromPackage(const std::string& entryName, std::uint32_t width,
                                       std::uint32_t height, std::uint32_t colorKey, std::uint32_t format,
                                       std::uint32_t filter, std::uint32_t mipLevels,
                                       std::uint32_t mipFilter) {
  const std::int32_t index = PackageFindEntry(entryName);
  // A missing entry gives null; a decode failure raises.
  if (index < 0) return nullptr;
  // The entry's bytes are read in place: an image can be large and is only decoded.
  const ByteList& bytes = package.packageEntries[static_cast<std::size_t>(index)].bytes;
  gfx::TexturePtr texture;
  CheckResult(
      gfx::CreateTextureFromFileInMemoryEx(Dev(), bytes.data(), bytes.size(), width, height, mipLevels, 0,
                                           format, 1, filter, mipFilter, colorKey, texture),
      "CreateTextureFromFileInMemoryEx");
  return texture;
}

// Higher layers get a smaller far limit: layer 0 gives maxZ 1, layer 1 gives 1 - 2/65535, about
// 0.99997, and layer 32767 gives about 0.000015.
float DepthLayerMaxZ(std::int32_t layer) { return static_cast<float>(1.0 - 2.0 * layer / 65535.0); }

void GraphicsSetDepthLayer(std::int32_t layer) {
  gfx::Device& device = Dev();
  gfx::Viewport viewport;
  CheckResult(device.GetViewport(viewport), "GetViewport");
  viewport.minZ = 0;
  viewport.maxZ = DepthLayerMaxZ(layer);
  CheckResult(device.SetViewport(viewport), "SetViewport");
}

void GraphicsSetTextureFactor(std::uint32_t surfaceFormat, std::uint32_t color) {
  CheckResult(Dev().SetRenderState(gfx::kRsTextureFactor, ColorForFormat(surfaceFormat, color)),
              "SetRenderState");
}

void GraphicsBeginFlatColor() {
  gfx::Device& device = Dev();
  // Stage 0 takes its colour from the texture factor alone and blending becomes plain overwrite;
  // GraphicsEndFlatColor restores the modulating stage but leaves the blend and specular states as
  // set here.
  CheckResult(device.SetTextureStageState(0, gfx::kTssColorOp, gfx::kTopSelectArg1), "SetTextureStageState");
  CheckResult(device.SetTextureStageState(0, gfx::kTssColorArg1, gfx::kTaTFactor), "SetTextureStageState");
  CheckResult(device.SetRenderState(gfx::kRsSrcBlend, gfx::kBlendOne), "SetRenderState");
  CheckResult(device.SetRenderState(gfx::kRsDestBlend, gfx::kBlendZero), "SetRenderState");
  CheckResult(device.SetRenderState(gfx::kRsSpecularEnable, 0), "SetRenderState");
}

void GraphicsEndFlatColor() {
  gfx::Device& device = Dev();
  CheckResult(device.SetTextureStageState(0, gfx::kTssColorOp, gfx::kTopModulate), "SetTextureStageState");
  CheckResult(device.SetTextureStageState(0, gfx::kTssColorArg1, gfx::kTaTexture), "SetTextureStageState");
}

void GraphicsSetRenderStateFloat(std::uint32_t state, float value) {
  std::uint32_t bits;
  // Render states take 32-bit words, so the float's bit pattern is passed unchanged rather than a
  // converted value.
  std::memcpy(&bits, &value, sizeof bits);
  CheckResult(Dev().SetRenderState(state, bits), "SetRenderState");
}

gfx::Matrix MakeLookAtMatrix(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ, float upX,
                             float upY, float upZ) {
  return gfx::MatrixLookAtLH({eyeX, eyeY, eyeZ}, {atX, atY, atZ}, {upX, upY, upZ});
}

void GraphicsPresent() {
  if (!graphics.direct3dDevice) return;
  // Nothing is presented while TestCooperativeLevel reports anything other than kOk.
  if (graphics.direct3dDevice->TestCooperativeLevel() != gfx::kOk) return;
  graphics.direct3dDevice->Present();  // a failed present is dropped
}

}  // namespace kiv
