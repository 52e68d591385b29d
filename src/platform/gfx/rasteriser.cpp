#include "platform/gfx/rasteriser.h"

#include <epoxy/egl.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

namespace kiv::gfx {
namespace {

// Mesa's switches, read when its driver starts: the software rasteriser in
// place of the display's driver, and which one (the fast one of the two).
struct Switch {
  const char* name;
  const char* value;
};
constexpr Switch kSoftware[] = {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", "llvmpipe"}};

// What the environment held before the software rasteriser was asked for;
// empty while it is not.
std::optional<std::optional<std::string>> usersOwn[std::size(kSoftware)];

}  // namespace

void ChooseSoftwareRasteriser(bool software) {
  for (std::size_t i = 0; i < std::size(kSoftware); ++i) {
    const char* name = kSoftware[i].name;
    if (software) {
      if (!usersOwn[i]) {
        const char* value = std::getenv(name);
        usersOwn[i] = value ? std::optional<std::string>(value) : std::nullopt;
      }
      setenv(name, kSoftware[i].value, 1);
    } else if (usersOwn[i]) {
      if (*usersOwn[i]) {
        setenv(name, usersOwn[i]->value().c_str(), 1);
      } else {
        unsetenv(name);
      }
      usersOwn[i].reset();
    }
  }
}

bool SoftwareRasteriserInstalled() {
  static const bool installed = [] {
    if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration"))
      return false;
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!eglQueryDevicesEXT(16, devices, &count)) return false;
    for (EGLint i = 0; i < count; ++i) {
      const char* extensions = eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS);
      if (extensions != nullptr &&
          std::string_view(extensions).find("EGL_MESA_device_software") != std::string_view::npos)
        return true;
    }
    return false;
  }();
  return installed;
}

bool IsSoftwareRenderer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
    if (renderer.substr(0, name.size()) == name) return true;
  }
  return false;
}

}  // namespace kiv::gfx
