/*
 * Wraps one SDL window, which it either creates and owns or borrows from an existing handle; only
 * an owned window is destroyed. Sizes go through FitClientSizeToDisplay before SDL applies them.
 * Two style bits map onto SDL's bordered and resizable flags. An icon is read from a file, taking
 * the largest image when the file is an ICO, decoded to RGBA with stb_image and given to SDL.
 */
#include "platform/gfx/window.h"

#include <SDL.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/gfx/d3d_types.h"
#include "platform/gfx/video_start.h"
#include "platform/gfx/window_fit.h"

namespace kiv::gfx {

// Throws std::runtime_error with SDL's message when video can't start or the window can't be made.
Window::Window(const std::string& titleUtf8, int width, int height, bool visible, bool resizable) : owned_(true) {
  if (!StartVideo()) {
    throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
  }
  Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  // The window opens on the first display (SDL_WINDOWPOS_UNDEFINED), and no
  // larger than its usable area.
  FitClientSizeToDisplay(nullptr, 0, width, height);
  window_ = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             flags);
  if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
}

// A borrowed window: the destructor leaves it open.
Window::Window(SDL_Window* existing) : window_(existing), owned_(false) {}

Window::~Window() {
  if (owned_ && window_) SDL_DestroyWindow(window_);
}

int Window::ClientWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::ClientHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::SetClientSize(int width, int height) {
  FitClientSizeToDisplay(window_, -1, width, height);
  SDL_SetWindowSize(window_, width, height);
}

void Window::Move(int x, int y) { SDL_SetWindowPosition(window_, x, y); }

int Window::Left() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return x;
}

int Window::Top() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return y;
}

namespace {
// Bits that SetStyle tests: a caption gives the window a border, and a sizing frame makes it
// resizable.
constexpr std::uint32_t kStyleCaption = 0x00C00000;
constexpr std::uint32_t kStyleSizeFrame = 0x00040000;

// Little-endian reads; the caller must make sure that every byte read lies inside b. Bytes 0x01
// 0x00 give 1.
std::uint32_t Word16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t Word32(const std::vector<unsigned char>& b, std::size_t at) {
  return Word16(b, at) | Word16(b, at + 2) << 16;
}

// The bytes of the largest image in an ICO file, or the whole file otherwise.
std::vector<unsigned char> IconImage(const std::vector<unsigned char>& file) {
  // Only a file with a zero first word and type 1 is taken as an ICO; any other file is handed to
  // the decoder whole.
  if (file.size() < 6 || Word16(file, 0) != 0 || Word16(file, 2) != 1) return file;
  const std::uint32_t count = Word16(file, 4);
  // The whole entry table must fit in the file, or the icon is rejected.
  if (count == 0 || file.size() < 6 + 16 * static_cast<std::size_t>(count)) return {};
  std::size_t best = 0, bestArea = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    // In ICO a size byte of 0 means 256, so a 0,0 entry scores 65536 and beats a 48x48 entry's
    // 2304; on a tie the first entry stays.
    const std::size_t w = file[entry] ? file[entry] : 256, h = file[entry + 1] ? file[entry + 1] : 256;
    if (w * h > bestArea) bestArea = w * h, best = entry;
  }
  const std::size_t size = Word32(file, best + 8), offset = Word32(file, best + 12);
  // Written as a subtraction so that offset plus size cannot overflow.
  if (offset > file.size() || size > file.size() - offset) return {};
  return std::vector<unsigned char>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                    file.begin() + static_cast<std::ptrdiff_t>(offset + size));
}
}  // namespace

void Window::SetStyle(std::uint32_t style) {
  style_ = style;
  SDL_SetWindowBordered(window_, (style & kStyleCaption) != 0 ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window_, (style & kStyleSizeFrame) != 0 ? SDL_TRUE : SDL_FALSE);
}

void Window::SetTopmost(bool topmost) { SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE); }

bool Window::SetIconFromFile(const std::string& pathUtf8) {
  std::ifstream in(pathUtf8, std::ios::binary);
  if (!in) return false;
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<unsigned char> image = IconImage(file);
  // stb_image takes an int length, so larger images are refused.
  if (image.empty() || image.size() > 0x7FFFFFFF) return false;
  int w = 0, h = 0, channels = 0;
  // The header's size is checked before the decoder allocates for it.
  if (!stbi_info_from_memory(image.data(), static_cast<int>(image.size()), &w, &h, &channels) ||
      w > static_cast<int>(kMaxTextureSide) || h > static_cast<int>(kMaxTextureSide)) {
    return false;
  }
  // Asking for 4 channels makes the pixels RGBA whatever the source holds; channels still receives
  // the file's own count.
  stbi_uc* rgba = stbi_load_from_memory(image.data(), static_cast<int>(image.size()), &w, &h, &channels, 4);
  if (!rgba) return false;
  // The surface points into rgba without copying, so the pixels are freed only after the surface.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
  stbi_image_free(rgba);
  return surface != nullptr;
}

// SDL's cursor switch applies to the whole program, not to one window.
void SetSystemCursorVisible(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace kiv::gfx
