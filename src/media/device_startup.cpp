/*
 * Brings up input, the Direct3D device, the lighting shaders and the pick targets, logging each
 * step. DeviceStartUp raises when an input device cannot be created, but returns false after a
 * message box when device creation or shader assembly fails. A fullscreen request searches for a
 * matching display mode and falls back to windowed mode for the run when none is found. The shader
 * texts are built as assembly lines with one repeated block per light, and CreateShaders compiles
 * them against a vertex declaration made of VertexDeclStream and VertexDeclRegister tokens.
 */
#include "media/device_startup.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/log.h"
#include "media/device_reset.h"
#include "media/graphics.h"
#include "media/input_devices.h"
#include "media/loading_logo.h"

namespace kiv {

namespace {

constexpr const char* kCrLf = "\r\n";

// Gives 0 when there is no window or it has no native handle.
std::uint32_t WindowId(gfx::Window* window) {
  return window && window->Handle() ? SDL_GetWindowID(window->Handle()) : 0;
}

void RaiseIfFailed(std::int32_t result, const char* what) {
  if (result != 0) RaiseError(result, std::string("Could not create the ") + what + ".");
}

void DeviceFailed(std::int32_t result, const std::string& advice) {
  // The code is logged as its unsigned 32-bit pattern in hex, so -1 appears as FFFFFFFF.
  LogWriteLine(fmt::format("D3DDeviceInit failed with error code {:X}.", static_cast<std::uint32_t>(result)));
  ShowGraphicsBox(
      "Direct3D 8 Device could not be initialized.  Please make sure you have enough video memory for the "
      "selected resolution.  " +
          advice,
      "Direct3D 8 Device Error", BoxIcon::kCritical);
}

// Assembles one text; false (after the log line and the box) on an error text.
bool Assemble(const std::string& text, const char* kind, const char* title, std::vector<std::uint8_t>& program) {
  std::string errors;
  // Success is judged only by the error text being empty.
  gfx::AssembleShader(text, 0, program, errors);
  if (errors.empty()) return true;
  LogWriteLine(std::string("AssembleShader (") + kind + ") failed: " + errors);
  ShowGraphicsBox(std::string("Could not assemble ") + kind + " shader due to the following error:" + kCrLf + errors,
                  title, BoxIcon::kCritical);
  return false;
}

void CreateShaders(const std::vector<std::uint8_t>& vertexProgram, const std::vector<std::uint8_t>& pixelProgram) {
  LogWriteLine("Creating shaders.");
  bool failed = false;
  // Stream 0 feeds registers v0, v3 and v7, which the vertex shader reads as position, normal and
  // texture coordinates.
  graphics.lightingVertexDeclaration = {VertexDeclStream(0), VertexDeclRegister(0, 2), VertexDeclRegister(3, 2),
                                        VertexDeclRegister(7, 1), kVertexDeclEnd};
  gfx::Device& device = *graphics.direct3dDevice;
  failed |= device.CreateVertexShader(graphics.lightingVertexDeclaration.data(), vertexProgram.data(),
                                      vertexProgram.size(), graphics.lightingVertexShader, 0) != gfx::kOk;
  LogWriteLine("Vertex shader created.");
  // The pixel program is passed as 32-bit words; any trailing bytes beyond a multiple of four are
  // dropped.
  std::vector<std::uint32_t> words(pixelProgram.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), pixelProgram.data(), words.size() * 4);
  failed |= device.CreatePixelShader(words.data(), words.size(), graphics.lightingPixelShader) != gfx::kOk;
  LogWriteLine("Pixel shader created.");
  // Both creations are attempted and logged either way; shadersReady alone records whether both
  // succeeded.
  graphics.shadersReady = !failed;
}

}  // namespace

std::uint32_t VertexDeclTokenType(std::uint32_t type) {
  // Types 1 to 5 land in the top three bits (type times 2^29) and 7 gives E0000000; any other type
  // gives 0.
  if (type >= 1 && type <= 5) return type * 0x20000000u;
  if (type == 7) return 0xE0000000u;
  return 0;
}

std::uint32_t VertexDeclStream(std::uint32_t stream) { return VertexDeclTokenType(1) | stream; }

std::uint32_t VertexDeclRegister(std::uint32_t reg, std::uint32_t type) {
  // Example: VertexDeclRegister(3, 2) is 40000000 | 20000 | 3, that is 40020003 in hex, with the
  // type from bit 16 up and the register in the low bits.
  return VertexDeclTokenType(2) | (type * 65536u) | reg;
}

std::string LightingVertexShaderText() {
  std::vector<std::string> lines = {
      "vs.1.0",
      "; basic                          ",
      "m4x4 r0, v0, c0                ; x/y/z*world to pos",
      "m4x4 oPos, r0, c4              ; pos*view*proj to screen",
      "mov oT0.xy, v7                 ; tu/tv to tex0",
      "m4x3 oT1.xyz, v3.xyz, c8       ; nx/ny/nz*world to tex1",
  };
  // Each light i reads its position from c20+i and an attenuation factor from its w; lights 0 and
  // 1 write their direction to oT2 and oT3, lights 2 and 3 to oD0 and oD1.
  for (int i = 0; i < 4; ++i) {
    const std::string output = i < 2 ? fmt::format("T{}", i + 2) : fmt::format("D{}", i - 2);
    lines.push_back(fmt::format("; light {}", i));
    lines.push_back(fmt::format("add r1.xyz, c{}.xyz, -r0.xyz   ; |light - pos| to ps", 20 + i));
    lines.push_back("dp3 r1.w, r1.xyz, r1.xyz         ; normalize to r1.xyz");
    lines.push_back("rsq r1.w, r1.w                     ");
    lines.push_back("mul r2.xyz, r1.xyz, r1.w           ");
    lines.push_back("dp3 r1.w, r1.xyz, r1.xyz         ; attenuate to r1.w");
    lines.push_back(fmt::format("mul r1.w, r1.w, c{}.w              ", 20 + i));
    // The brightness is c51 minus the scaled squared distance held in r1.w, clamped from below by
    // c50.
    lines.push_back("add r2.w, c51, -r1.w               ");
    lines.push_back("max r2.w, c50, r2.w                ");
    lines.push_back("mul o" + output + ".xyz, r2.xyz, r2.w          ");
  }
  std::string text;
  // Every line, the last included, ends with CRLF here, unlike the pixel text, whose lines are
  // only joined by it.
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

std::string LightingPixelShaderText() {
  std::vector<std::string> lines = {
      "ps.1.4",
      "texcrd r1.xyz, t1  ; normal",
      "texcrd r2.xyz, t2  ; light",
      "texcrd r3.xyz, t3  ; light",
  };
  for (int i = 0; i < 3; ++i) {
    // The first light's power goes straight to r5; later lights compute into r4 and are added to
    // r5 with saturation.
    const std::string r = i == 0 ? "5" : "4";
    // Light directions come from r2 and r3 (texture coordinates t2 and t3) for lights 0 and 1 and
    // from v0 for light 2.
    const std::string s = i < 2 ? fmt::format("r{}", i + 2) : fmt::format("v{}", i - 2);
    // The phase marker and the texld of t0 go in front of light 2, the only block that reads v0.
    if (i == 2) {
      lines.push_back("phase");
      lines.push_back("texld r0, t0        ; texture");
    }
    lines.push_back(fmt::format("; light {}", i));
    lines.push_back("dp3 r" + r + ", r1, " + s + "         ; normal . light to power");
    lines.push_back(fmt::format("mul_sat r{0}, r{0}, c{1}         ; power * color to power", r, i + 4));
    if (i > 0) lines.push_back("add_sat r5.rgb, r5, r4 ; add power to base (sat-safe)");
  }
  lines.push_back("; final");
  // c1 gives the alpha and the diffuse multiplier, c0 the ambient or emissive addition and c4 to
  // c6 the three light colours; the lit base then modulates the texture in r0.
  lines.push_back("mov r5.a, c1.a");
  lines.push_back("mul_sat r5.rgb, r5, c1 ; multiply diffuse to base");
  lines.push_back("add_sat r5.rgb, r5, c0     ; add ambience/emmssive to base");
  lines.push_back("mul r0, r5, r0         ; texture * base");
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += kCrLf;
    text += lines[i];
  }
  return text;
}

void CreateRenderTargets() {
  LogWriteLine("Initializing targets.");
  graphics.targetsReady = true;
  // The pick target and its depth surface are made only while the pickByColor hook returns true;
  // with no hook none are made, though targetsReady is still set.
  if (!HookFlag(graphicsHooks.pickByColor)) return;
  // CreatePickTarget raises when there is no device.
  graphics.pickTarget =
      CreatePickTarget(graphics.videoWidth, graphics.videoHeight, graphics.pickTargetFormat);
  CheckResult(graphics.direct3dDevice->CreateDepthStencilSurface(
                  static_cast<std::uint32_t>(graphics.videoWidth), static_cast<std::uint32_t>(graphics.videoHeight),
                  graphics.presentParameters.autoDepthStencilFormat, 0, graphics.pickDepthSurface),
              "CreateDepthStencilSurface");
}

void ReleaseRenderTargets() {
  LogWriteLine("Terminating targets.");
  graphics.targetsReady = false;
  graphics.pickDepthSurface.reset();
  graphics.pickTarget.reset();
}

bool DeviceStartUp(gfx::Window* window) {
  const std::uint32_t id = WindowId(window);
  LogWriteLine("Preparing keyboard input.");
  RaiseIfFailed(InputCreateKeyboard(id, 6), "keyboard device");
  LogWriteLine("Preparing mouse input.");
  RaiseIfFailed(InputCreateMouse(id, true, 6), "mouse device");
  LogWriteLine("Preparing joystick input.");
  const std::vector<std::string> controllers = InputListGameControllers();
  // Only the first listed game controller is opened, and none when the list is empty.
  if (!controllers.empty()) RaiseIfFailed(InputCreateJoystick(id, controllers[0], false, 6), "joystick device");
  LogWriteLine("Initializing devices.");

  LogWriteLine("Prepare device.");
  // The start size is kept before the windowed branch may replace the video size with the client
  // size the window really gets.
  graphics.startScreenWidth = graphics.videoWidth;
  graphics.startScreenHeight = graphics.videoHeight;
  graphics.screenDotsPerInch = 96;
  graphics.screenDiagonalInches = 0;

  std::uint32_t format = 0, depth = 0;
  if (!graphics.videoWindowed) {
    // The wanted bit depth comes from the configured video format; an unlisted format gives 0,
    // which GraphicsFindDisplayMode takes as any depth.
    const std::int32_t bits = FormatBitsPerPixel(static_cast<std::uint32_t>(graphics.videoFormat));
    if (GraphicsFindDisplayMode(graphics.videoWidth, graphics.videoHeight, bits, graphics.videoRefresh, format,
                                depth, true, true)) {
      LogWriteLine(fmt::format("Found format {}x{} {}Hz {}:{}.", graphics.videoWidth, graphics.videoHeight,
                               graphics.videoRefresh, format, depth));
      const std::int32_t result = GraphicsCreateDevice(window, graphics.videoWidth, graphics.videoHeight, format,
                                                       graphics.videoRefresh, 1, depth);
      if (result != 0) {
        DeviceFailed(result, "Please also make sure the resolution is supported by your video card.");
        return false;
      }
    } else {
      graphics.videoWindowed = true;  // for the rest of this run; the settings file keeps its value
    }
  }
  if (graphics.videoWindowed) {
    // The client area goes to the screen's top-left corner at the video size,
    // cut to the screen's usable area where it is larger; the size it really
    // gets becomes the video size (the settings file keeps the size asked).
    if (window) {
      window->SetClientSize(graphics.videoWidth, graphics.videoHeight);
      window->Move(0, 0);
      graphics.videoWidth = window->ClientWidth();
      graphics.videoHeight = window->ClientHeight();
    }
    LogWriteLine("Finding best windowed format.");
    // All-zero size, bits and refresh make GraphicsFindDisplayMode take the desktop's current
    // format and look only for a depth format to go with it.
    GraphicsFindDisplayMode(0, 0, 0, 0, format, depth, true, true);
    LogWriteLine(fmt::format("Found format {}.", depth));
    // Format 0 makes GraphicsCreateDevice build a windowed device on the desktop format.
    const std::int32_t result = GraphicsCreateDevice(window, 0, 0, 0, 0, 1, depth);
    if (result != 0) {
      DeviceFailed(result,
                   "You might also try changing the colour depth to 16bit, 24bit or 32bit.  Some cards only "
                   "support certain colour depths in windowed mode.");
      return false;
    }
  }

  LogWriteLine("Loading D3DX.");
  GraphicsCreateD3DX();

  LogWriteLine("Loading generic logo.");
  const ByteList logo = LoadingLogoPng();
  graphics.loadingLogo = TextureLoadFromBytes(logo, 0, 0, 0xFFFF00FF, 0, gfx::kFilterPoint, 1, gfx::kFilterPoint);

  LogWriteLine("Initializing GraphicsKiv.");
  if (graphicsHooks.graphicsInit) graphicsHooks.graphicsInit(*graphics.direct3dDevice);

  LogWriteLine("Setting up shaders.");
  std::vector<std::uint8_t> vertexProgram, pixelProgram;
  // Either assembly failure returns false after its message box, with the device already created.
  if (!Assemble(LightingVertexShaderText(), "vertex", "Vertex Shader Error", vertexProgram)) return false;
  if (!Assemble(LightingPixelShaderText(), "pixel", "Pixel Shader Error", pixelProgram)) return false;
  LogWriteLine("AssembleShader succeeded on pixel and vertex.");
  CreateShaders(vertexProgram, pixelProgram);

  LogWriteLine("Finding gorilla.");
  LogWriteLine("Creating targets.");
  CreateRenderTargets();
  return true;
}

}  // namespace kiv
