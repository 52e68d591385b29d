#pragma once
// The name of a record in a table that a NameIndex keys by name. It reads like
// a const std::u16string; it cannot be changed in place, so that no writer can
// leave the index behind: every write of a name is noted to the index of the
// table whose storage holds it, and to no other (see NameWriteWatch), whoever
// makes the write. An assignment, a move out of the name (it is left empty)
// and the destruction of a name (a table cut and filled again in the same
// storage keeps its size and place) are all noted; so is a write through
// NameIndex::Rename, which then moves the record's key itself when the note
// reached its own index. The index follows the notes at its next look-up: a
// run of moves down by one is a removal, other writes re-key their records.
// Constructing a name notes nothing: a record appended at the end of a table
// is keyed by the index's next look-up. Names are written on one thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/name_write_watch.h"

namespace kiv {

class NameIndex;

template <typename Record>
class IndexedName {
 public:
  IndexedName() = default;
  // Explicit, so that a choice between a name and a text is a text.
  explicit IndexedName(std::u16string text) : text_(std::move(text)) {}
  explicit IndexedName(std::u16string_view text) : text_(text) {}
  IndexedName(const char16_t* text) : text_(text) {}  // NOLINT: records listed with their names
  IndexedName(const IndexedName& other) : text_(other.text_) {}
  IndexedName(IndexedName&& other) noexcept : text_(std::move(other.text_)) { NoteWritten(&other); }
  // A destroyed name is noted too, moved from or not: a table cut and filled
  // again in the same storage keeps its size and place, and the index may have
  // keyed the moved-from name (left empty) since it was moved.
  ~IndexedName() { NoteWritten(this); }
  IndexedName& operator=(const IndexedName& other) {
    text_ = other.text_;
    NoteWritten(this);
    return *this;
  }
  IndexedName& operator=(IndexedName&& other) noexcept {
    text_ = std::move(other.text_);
    NoteMoved(this, &other);
    return *this;
  }
  // Writing a name from its text is noted to its table's index, which re-keys
  // the record at its next look-up (NameIndex::Rename writes here too).
  IndexedName& operator=(std::u16string text) {
    text_ = std::move(text);
    NoteWritten(this);
    return *this;
  }
  IndexedName& operator=(const char16_t* text) { return *this = std::u16string(text); }
  IndexedName& operator=(std::u16string_view text) { return *this = std::u16string(text); }

  const std::u16string& str() const noexcept { return text_; }
  operator const std::u16string&() const noexcept { return text_; }  // NOLINT
  operator std::u16string_view() const noexcept { return text_; }    // NOLINT

  bool empty() const noexcept { return text_.empty(); }
  std::size_t size() const noexcept { return text_.size(); }
  std::size_t length() const noexcept { return text_.size(); }
  const char16_t* data() const noexcept { return text_.data(); }
  const char16_t* c_str() const noexcept { return text_.c_str(); }
  char16_t operator[](std::size_t at) const noexcept { return text_[at]; }
  auto begin() const noexcept { return text_.begin(); }
  auto end() const noexcept { return text_.end(); }
  std::u16string substr(std::size_t from, std::size_t count = std::u16string::npos) const {
    return text_.substr(from, count);
  }
  template <typename... Args>
  std::size_t find(Args&&... args) const {
    return text_.find(std::forward<Args>(args)...);
  }
  template <typename... Args>
  std::size_t rfind(Args&&... args) const {
    return text_.rfind(std::forward<Args>(args)...);
  }
  template <typename... Args>
  std::size_t find_first_not_of(Args&&... args) const {
    return text_.find_first_not_of(std::forward<Args>(args)...);
  }
  template <typename... Args>
  std::size_t find_last_not_of(Args&&... args) const {
    return text_.find_last_not_of(std::forward<Args>(args)...);
  }
  bool starts_with(std::u16string_view prefix) const noexcept { return text_.starts_with(prefix); }
  int compare(std::u16string_view other) const noexcept { return std::u16string_view(text_).compare(other); }

  friend bool operator==(const IndexedName& a, const IndexedName& b) noexcept { return a.text_ == b.text_; }
  friend bool operator==(const IndexedName& a, std::u16string_view b) noexcept {
    return std::u16string_view(a.text_) == b;
  }
  friend bool operator==(const IndexedName& a, const std::u16string& b) noexcept { return a.text_ == b; }
  friend bool operator==(const IndexedName& a, const char16_t* b) noexcept {
    return std::u16string_view(a.text_) == b;
  }
  friend std::u16string operator+(const IndexedName& a, std::u16string_view b) {
    return a.text_ + std::u16string(b);
  }
  friend std::u16string operator+(std::u16string_view a, const IndexedName& b) {
    return std::u16string(a) + b.text_;
  }
  friend std::u16string operator+(const char16_t* a, const IndexedName& b) { return a + b.text_; }
  friend std::u16string operator+(const IndexedName& a, const char16_t* b) { return a.text_ + b; }

 private:
  friend class NameIndex;

  // The watch of this kind of record's tables, made by the first index that
  // keys one; it is never destroyed, so that names destroyed at exit find it.
  static NameWriteWatch& Watch() {
    if (watch_ == nullptr) watch_ = new NameWriteWatch();
    return *watch_;
  }

  static std::int32_t Position(const NameWriteWatch::Range& range, const IndexedName* name) noexcept {
    return static_cast<std::int32_t>((reinterpret_cast<std::uintptr_t>(name) - range.begin) / sizeof(Record));
  }

  static void NoteWritten(const IndexedName* name) noexcept {
    if (watch_ == nullptr) return;
    if (const NameWriteWatch::Range* range = watch_->Find(reinterpret_cast<std::uintptr_t>(name)))
      range->writes->Written(Position(*range, name));
  }

  static void NoteMoved(const IndexedName* to, const IndexedName* from) noexcept {
    if (watch_ == nullptr) return;
    const NameWriteWatch::Range* target = watch_->Find(reinterpret_cast<std::uintptr_t>(to));
    const NameWriteWatch::Range* source = watch_->Find(reinterpret_cast<std::uintptr_t>(from));
    if (target != nullptr && target == source) {
      target->writes->Moved(Position(*target, to), Position(*target, from));
      return;
    }
    if (target != nullptr) target->writes->Written(Position(*target, to));
    if (source != nullptr) source->writes->Written(Position(*source, from));
  }

  std::u16string text_;
  static inline NameWriteWatch* watch_ = nullptr;
};

}  // namespace kiv
