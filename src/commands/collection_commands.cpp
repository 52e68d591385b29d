// The Collection commands: user collections (the project's global lists) are
// changed in place; any list value (a system collection) can be read, searched
// and cut into new lists. Scripts count elements from 1.
#include <string>
#include <vector>

#include "commands/internal_selection.h"
#include "commands/value_helpers.h"
#include "core/error.h"
#include "script/call_frame.h"
#include "script/script_globals.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

[[noreturn]] void RaiseScript(const std::string& message) { RaiseError(kErrData, message); }

// The user collection of argument 0, after the check that refuses any other list.
std::vector<Variant>& UserElements() {
  // The argument holds the collection's number as a Long; CollectionAt turns it into the stored
  // collection, whose vector is handed back by reference.
  ScriptCheckCollectionArgument(0, true);
  return CollectionAt(ScriptGetArgument(0).AsLong()).elements;
}

// The elements of argument offset, a user or system collection (checked),
// read in place: a script that searches a long list must not copy it on every
// call. Valid until the collections or the value stack change.
const std::vector<Variant>& AnyElements(std::int32_t offset) {
  ScriptCheckCollectionArgument(offset, false);
  // A user collection is read from its store; any other list value is read from the caller's value
  // stack entry at stackBase + offset, which is bounds-checked first.
  if (ScriptGetArgumentKind(offset) == kValueCollection) {
    return CollectionAt(ScriptGetArgument(offset).AsLong()).elements;
  }
  const CallFrame& frame = TopFrame();
  const std::int64_t at = static_cast<std::int64_t>(frame.stackBase) + offset;
  if (at < 0 || at >= static_cast<std::int64_t>(frame.valueStack.size())) RaiseError(kErrIndex, "Subscript out of range");
  return ScriptEntryValue(frame, frame.valueStack[static_cast<std::size_t>(at)]).Elements();
}

// An index equal to the count is allowed, since scripts count from 1, and the comparison is done
// in 64 bits. Example: index 3 on 3 elements passes, index 4 raises.
void CheckTooHigh(std::int32_t index, std::size_t count) {
  if (static_cast<std::int64_t>(index) > static_cast<std::int64_t>(count)) {
    RaiseScript("Index (" + std::to_string(index) + ") too high for collection containing " + std::to_string(count) +
                " value(s).");
  }
}

// Turns a 1-based script index into a vector position; every caller has refused indices below 1
// first, so the subtraction never goes negative.
std::size_t Position(std::int32_t index) { return static_cast<std::size_t>(index - 1); }

// Answers the 1-based position of the first element equal under script comparison, or 0 when none
// is, so 0 stands for "not found" in Find and Remove.
std::int32_t FindEqual(const std::vector<Variant>& elements, const Variant& value) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (ScriptValuesEqual(elements[i], value)) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

// The value is read before the collection is fetched and is appended after the last element.
void Add(InternalCall& call) {
  Variant value = call.Argument(1);
  UserElements().push_back(std::move(value));
}

void Clear(InternalCall&) { UserElements().clear(); }

// The false check lets Count take system collections as well as user ones.
void Count(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  call.Answer(Variant::Long(ScriptCollectionSize(0)));
}

// Example: on [a, b, c], Edit(2, x) gives [a, x, c], while Edit(0, x) or Edit(4, x) raises.
void Edit(InternalCall& call) {
  std::vector<Variant>& elements = UserElements();
  const std::int32_t index = call.ArgumentLong(1);
  if (index <= 0) RaiseScript("Cannot edit an element of a collection using an index equal or lower than 0.");
  if (elements.empty()) RaiseScript("Cannot edit an element of an empty collection.");
  CheckTooHigh(index, elements.size());
  Variant value = call.Argument(2);
  // The collection is fetched again after the argument is read, and the element at the 1-based
  // index is replaced.
  UserElements()[Position(index)] = std::move(value);
}

// Any list is searched in place; the answer is the 1-based position of the first match, or 0.
void Find(InternalCall& call) {
  const Variant value = call.Argument(1);
  call.Answer(Variant::Long(FindEqual(AnyElements(0), value)));
}

// The index names the element the new value goes before and must lie in 1..count, so Insert never
// appends: on [a, b, c], Insert(3, x) gives [a, b, x, c].
void Insert(InternalCall& call) {
  std::vector<Variant>& elements = UserElements();
  const std::int32_t index = call.ArgumentLong(1);
  if (index <= 0) RaiseScript("Cannot insert into a collection using an index equal or lower than 0.");
  if (elements.empty()) RaiseScript("Cannot insert a value into an empty collection. Use Add to Collection instead.");
  CheckTooHigh(index, elements.size());
  Variant value = call.Argument(2);
  std::vector<Variant>& target = UserElements();
  target.insert(target.begin() + static_cast<std::ptrdiff_t>(Position(index)), std::move(value));
}

void Item(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  const std::int32_t index = call.ArgumentLong(1);
  // The index is checked before the elements are fetched, and the answer is the element at index -
  // 1.
  if (index <= 0) RaiseScript("Cannot access a collection using an index equal or lower than 0.");
  const std::vector<Variant>& elements = AnyElements(0);
  CheckTooHigh(index, elements.size());
  call.Answer(elements[Position(index)]);
}

// Each argument is one element, a list too: a user collection stands for its
// values, as it does when a script assigns it.
void Make(InternalCall& call) {
  // Example: Make(1, C), with C a user collection holding [2, 3], answers [1, [2, 3]], a list of
  // two elements.
  std::vector<Variant> elements;
  for (std::int32_t i = 0; i <= call.argumentUpper; ++i) {
    elements.push_back(ScriptGetArgumentKind(i) == kValueCollection
                           ? Variant::Array(kVarVariant, CollectionAt(ScriptGetArgument(i).AsLong()).elements)
                           : call.Argument(i));
  }
  call.Answer(Variant::Array(kVarVariant, std::move(elements)));
}

void Merge(InternalCall& call) {
  // The first list is copied into the result and the second is appended from where it lies, so
  // neither argument changes: [1, 2] merged with [3] gives [1, 2, 3].
  std::vector<Variant> merged = AnyElements(0);
  const std::vector<Variant>& second = AnyElements(1);
  merged.insert(merged.end(), second.begin(), second.end());
  call.Answer(Variant::Array(kVarVariant, std::move(merged)));
}

// Only the first element equal to the value is removed; when none is equal the collection stays as
// it is.
void Remove(InternalCall& call) {
  ScriptCheckCollectionArgument(0, true);
  const Variant value = call.Argument(1);
  std::vector<Variant>& elements = UserElements();
  const std::int32_t index = FindEqual(elements, value);
  if (index > 0) elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(Position(index)));
}

// Example: on [a, b, c], RemoveIndex(1) leaves [b, c], and RemoveIndex(4) raises.
void RemoveIndex(InternalCall& call) {
  std::vector<Variant>& elements = UserElements();
  const std::int32_t index = call.ArgumentLong(1);
  if (index <= 0) RaiseScript("Cannot remove from a collection using an index equal or lower than 0.");
  if (elements.empty()) RaiseScript("Cannot remove a value from an empty collection.");
  CheckTooHigh(index, elements.size());
  std::vector<Variant>& target = UserElements();
  target.erase(target.begin() + static_cast<std::ptrdiff_t>(Position(index)));
}

void Sort(InternalCall& call) {
  ScriptCheckCollectionArgument(0, true);
  const bool descending = call.ArgumentBoolean(1);
  const bool numeric = call.ArgumentBoolean(2);
  std::vector<Variant>& elements = UserElements();
  // Argument 1 picks descending order and argument 2 numeric comparison; an empty list is skipped,
  // since its upper bound would be -1.
  if (!elements.empty()) {
    ScriptSortArray(elements, 0, static_cast<std::int32_t>(elements.size()) - 1, descending, numeric);
  }
}

void Join(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  const bool user = ScriptGetArgumentKind(0) == kValueCollection;
  const Variant elements = ScriptGetArgumentArray(0, 0);
  const std::u16string separator = call.ArgumentText(1);
  std::u16string joined;
  // Null elements add no text but still take their separator: [1, null, 3] joined by "," gives
  // "1,,3".
  for (std::size_t i = 0; i < elements.Elements().size(); ++i) {
    if (i > 0) joined += separator;
    const Variant& element = elements.Elements()[i];
    if (element.Type() != kVarNull) joined += VarToText(element);
  }
  // An empty user collection joins to nothing at all; an empty list to "".
  if (user && elements.Elements().empty()) {
    call.Answer(Variant());
  } else {
    call.Answer(Variant::Text(std::move(joined)));
  }
}

// Elements start .. start + count - 1 (0-based) of argument 0 as a new list.
void Slice(InternalCall& call, std::int64_t start, std::int64_t count) {
  ScriptCheckCollectionArgument(0, false);
  // A start beyond 32 bits raises Overflow, while a count is only clamped: below the range it
  // becomes -1, which the slice reads as the rest of the list, and above it is held at INT32_MAX.
  if (start < INT32_MIN || start > INT32_MAX) RaiseError(kErrOverflow, "Overflow");
  if (count < INT32_MIN) count = -1;
  if (count > INT32_MAX) count = INT32_MAX;
  ScriptValue slice;
  ScriptCollectionSlice(slice, 0, static_cast<std::int32_t>(start), static_cast<std::int32_t>(count));
  call.Answer(std::move(slice.value));
}

std::int64_t Size() { return ScriptCollectionSize(0); }

// Left(n) answers the first n elements.
void Left(InternalCall& call) { Slice(call, 0, call.ArgumentLong(1)); }
void Right(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  // Right(n) starts n elements before the end and takes the rest: on 5 elements, Right(2) starts
  // at 3 and answers elements 3 and 4 (0-based).
  Slice(call, Size() - call.ArgumentLong(1), -1);
}
// The 1-based start is made 0-based: Middle(2, 3) on [a, b, c, d, e] answers [b, c, d].
void Middle(InternalCall& call) { Slice(call, static_cast<std::int64_t>(call.ArgumentLong(1)) - 1, call.ArgumentLong(2)); }
// LeftCut(n) drops the first n elements and keeps the rest.
void LeftCut(InternalCall& call) { Slice(call, call.ArgumentLong(1), -1); }
void RightCut(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  // Example: on 5 elements, RightCut(2) gives a count of 3 and keeps the first three.
  const std::int64_t count = Size() - call.ArgumentLong(1);
  // Cutting more than the count gives a negative count, which the slice takes as the whole list.
  Slice(call, 0, count);
}
void Cut(InternalCall& call) {
  ScriptCheckCollectionArgument(0, false);
  const std::int64_t a = call.ArgumentLong(1);
  const std::int64_t b = call.ArgumentLong(2);
  // Cut(a, b) drops a elements from the front and b from the back: on 5 elements, Cut(1, 1) starts
  // at 1 with a count of 3.
  Slice(call, a, Size() - a - b);
}

// Each script name is bound to its handler, and CollectionCommands hands this table out.
constexpr InternalCommand kCollection[] = {
    {"Collection.Add", Add},         {"Collection.Clear", Clear},
    {"Collection.Count", Count},     {"Collection.Edit", Edit},
    {"Collection.Find", Find},       {"Collection.Insert", Insert},
    {"Collection.Item", Item},       {"Collection.Make", Make},
    {"Collection.Merge", Merge},     {"Collection.Remove", Remove},
    {"Collection.RemoveIndex", RemoveIndex}, {"Collection.Sort", Sort},
    {"Collection.Join", Join},       {"Collection.Left", Left},
    {"Collection.Right", Right},     {"Collection.Middle", Middle},
    {"Collection.LeftCut", LeftCut}, {"Collection.RightCut", RightCut},
    {"Collection.Cut", Cut},
};

}  // namespace

std::span<const InternalCommand> CollectionCommands() { return kCollection; }

}  // namespace kiv
