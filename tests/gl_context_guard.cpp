// Linked into every test program: every GL context of the program's code
// (graphics devices and form windows alike) is made through
// SDL_GL_CreateContext, which this file puts itself in front of. A program
// without tests/no_leak_check.cpp runs under the leak checker, whose tracer
// cannot follow Mesa's llvmpipe: such a program gets no context, and the test
// that asked fails at once with the rule, instead of crashing the leak check
// at exit on a loaded machine.
#include <dlfcn.h>
#include <gtest/gtest.h>

// SDL's own declarations, without its headers: most test programs do not use SDL.
struct SDL_Window;
using SDL_GLContext = void*;

// tests/no_leak_check.cpp defines it again, returning true, in the GL programs.
extern "C" [[gnu::weak]] bool KivTestProgramMayOpenGl() { return false; }

extern "C" SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  if (!KivTestProgramMayOpenGl()) {
    static constexpr const char* kRule =
        "this test opens a GL context in a leak-checked test program: a test that opens a GL context "
        "belongs to its folder's GL program (kiv_add_tests(<folder> ... GL <file>) in "
        "tests/<folder>/CMakeLists.txt)";
    ADD_FAILURE() << kRule;
    using SetError = int (*)(const char*, ...);
    if (const auto setError = reinterpret_cast<SetError>(dlsym(RTLD_DEFAULT, "SDL_SetError")))
      setError("%s", kRule);
    return nullptr;
  }
  using Create = SDL_GLContext (*)(SDL_Window*);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_GL_CreateContext"));
  return create(window);
}
