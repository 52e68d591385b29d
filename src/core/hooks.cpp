/*
 * Keeps each installed hook in a function-local static and forwards to it; with no hook installed,
 * a notice is dropped and an error box is printed to stderr instead.
 */
#include "core/hooks.h"

#include <cstdio>
#include <utility>

#include "core/text_encoding.h"

namespace kiv {
namespace {
// A function-local static is built on first use, so a hook set or called during static start-up
// still finds it constructed.
NoticeHook& Notice() {
  static NoticeHook hook;
  return hook;
}
MessageBoxHook& Box() {
  static MessageBoxHook hook;
  return hook;
}
}  // namespace

void SetNoticeHook(NoticeHook hook) { Notice() = std::move(hook); }

void AddNotice(const std::u16string& text, bool merge) {
  if (Notice()) Notice()(text, merge);
}

bool NoticeHookInstalled() { return static_cast<bool>(Notice()); }

void SetMessageBoxHook(MessageBoxHook hook) { Box() = std::move(hook); }

void ShowErrorBox(const std::string& caption, const std::string& text) {
  if (Box()) {
    Box()(caption, text);
    return;
  }
  // Caption and text are converted from Windows-1252 to UTF-8 for the console.
  std::fprintf(stderr, "%s: %s\n", AnsiToUtf8(caption).c_str(), AnsiToUtf8(text).c_str());
}

bool MessageBoxHookInstalled() { return static_cast<bool>(Box()); }

}  // namespace kiv
