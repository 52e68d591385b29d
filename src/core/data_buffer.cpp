/*
 * Reads and writes little-endian records in a ByteList through an offset held by the caller, which
 * each call moves past the bytes it read or wrote. Reads check the bytes left with BufferRequire
 * and raise a data error on short input; writes go through PrepareWrite, which grows the list, so
 * writing past the end extends it. Counts are stored as last indexes (count - 1), and texts as a
 * byte count followed by UTF-16 units. A tagged value starts with a byte: 0 for a text, 1 for a
 * 16-byte scalar body, or an element type code for an array, whose Variant elements nest up to
 * kMaxVariantDepth.
 */
#include "core/data_buffer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/error.h"

namespace kiv {

// Values are copied byte for byte in host order, which matches the file only on a little-endian
// host.
static_assert(std::endian::native == std::endian::little, "the data files are little-endian");

namespace {

// Array tags of tagged values: the element type codes.
constexpr std::uint8_t kTagText = 0;
// An array's tag is its element type code, so ReadVariantAt treats any byte other than 0 and 1 as
// an array tag, and ReadVariantArray refuses the codes it does not support.
constexpr std::uint8_t kTagScalar = 1;
constexpr std::uint8_t kTagTextArray = kVarString;
constexpr std::uint8_t kTagLongArray = kVarLong;
constexpr std::uint8_t kTagVariantArray = kVarVariant;

// The type code sits in the first two bytes and the value at byte 8; the writer zeroes the rest.
constexpr std::int32_t kVariantBodySize = 16;
// The smallest tagged value: a tag and a 32-bit count (an empty text or an empty array).
constexpr std::int32_t kMinTaggedValueSize = 5;

[[noreturn]] void RaiseEndOfData() { RaiseError(kErrData, "Unexpected end of data."); }
[[noreturn]] void RaiseUnsupportedRead() { RaiseError(kErrData, "Unsupported variant to read."); }
[[noreturn]] void RaiseUnsupportedWrite() { RaiseError(kErrData, "Unsupported variant to write."); }
[[noreturn]] void RaiseTooDeep() { RaiseError(kErrData, "Tagged value nested too deeply."); }

// A float field feeds positions, volumes and drawing: a NaN or an infinity in
// a file is refused here, where it enters, as damaged data.
template <typename T>
T Finite(T value) {
  // Applied to Single and Double reads and to the Single, Double and Date bodies, so such a value
  // never reaches a caller.
  if (!std::isfinite(value)) RaiseError(kErrData, "Invalid number in data.");
  return value;
}

template <typename T>
T ReadValue(const ByteList& buffer, std::int32_t& offset) {
  // Copies sizeof(T) bytes in host order and advances the offset by the same amount.
  T value;
  BufferReadBytes(buffer, &value, sizeof(T), offset);
  return value;
}

template <typename T>
void WriteValue(ByteList& buffer, T value, std::int32_t& offset) {
  BufferWriteBytes(buffer, &value, sizeof(T), offset);
}

// Makes room for count bytes at the offset and returns where they go.
std::uint8_t* PrepareWrite(ByteList& buffer, std::int64_t count, std::int32_t offset) {
  if (offset < 0 || count < 0) {
    RaiseError(kErrData, "Invalid data offset.");
  }
  const std::int64_t end = static_cast<std::int64_t>(offset) + count;
  // Offsets are 32-bit, so the end of a write must stay within int32; a larger write is refused
  // before the list grows.
  if (end > std::numeric_limits<std::int32_t>::max()) {
    RaiseError(kErrData, "Data too large.");
  }
  // The list only ever grows here, so writing inside the existing bytes overwrites them and leaves
  // the size unchanged.
  if (static_cast<std::uint64_t>(end) > buffer.size()) {
    buffer.resize(static_cast<std::size_t>(end));
  }
  // The pointer holds only until the list is next resized.
  return buffer.data() + offset;
}

// ---- the 16-byte scalar body ----

Variant ReadVariantBody(const ByteList& buffer, std::int32_t& offset) {
  std::uint8_t body[kVariantBodySize];
  // All 16 bytes are consumed even for types whose value is narrower, which keeps every scalar
  // body the same length.
  BufferReadBytes(buffer, body, kVariantBodySize, offset);
  std::uint16_t type;
  std::memcpy(&type, body, sizeof type);
  const std::uint8_t* value = body + 8;
  // Copies sizeof(T) bytes from the value area; the argument only selects T.
  auto take = [value]<typename T>(T) {
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
  };
  switch (type) {
    case kVarEmpty:
      return Variant();
    case kVarNull:
      return Variant::FromRaw(kVarNull, 0, 0.0);
    case kVarInteger:
      return Variant::Integer(take(std::int16_t{}));
    case kVarLong:
      return Variant::Long(take(std::int32_t{}));
    case kVarSingle:
      return Variant::Single(Finite(take(float{})));
    case kVarDouble:
      return Variant::Double(Finite(take(double{})));
    case kVarCurrency:
      return Variant::CurrencyScaled(take(std::int64_t{}));
    case kVarDate:
      return Variant::Date(Finite(take(double{})));
    case kVarError:
      return Variant::FromRaw(kVarError, take(std::int32_t{}), 0.0);
    case kVarBoolean:
      // Kept as stored: any non-zero value reads as true.
      return Variant::FromRaw(kVarBoolean, take(std::int16_t{}), 0.0);
    case kVarByte:
      return Variant::Byte(take(std::uint8_t{}));
    default:
      // Texts, objects, arrays and references would hold a pointer; decimals
      // and unknown codes have no value we can hold.
      RaiseUnsupportedRead();
  }
}

void WriteVariantBody(ByteList& buffer, const Variant& v, std::int32_t& offset) {
  // Zero-initialized, so padding and the unused value bytes are written as 0.
  std::uint8_t body[kVariantBodySize] = {};
  const std::uint16_t type = v.Type();
  std::memcpy(body, &type, sizeof type);
  std::uint8_t* value = body + 8;
  auto put = [value](auto x) { std::memcpy(value, &x, sizeof x); };
  switch (type) {
    case kVarEmpty:
    case kVarNull:
      break;
    case kVarInteger:
    case kVarBoolean:
      // A Boolean is stored in 16 bits like an Integer; BufferWriteBoolean writes true as -1.
      put(static_cast<std::int16_t>(v.RawInt()));
      break;
    case kVarLong:
    case kVarError:
      put(static_cast<std::int32_t>(v.RawInt()));
      break;
    case kVarSingle:
      put(v.AsSingle());
      break;
    case kVarDouble:
    case kVarDate:
      put(v.RawReal());
      break;
    case kVarCurrency:
      put(v.RawInt());
      break;
    case kVarByte:
      put(static_cast<std::uint8_t>(v.RawInt()));
      break;
    default:
      RaiseUnsupportedWrite();
  }
  BufferWriteBytes(buffer, body, kVariantBodySize, offset);
}

// ---- tagged values ----

void ReadVariantAt(const ByteList& buffer, Variant& value, std::int32_t& offset, int depth);

Variant ReadVariantArray(const ByteList& buffer, std::uint8_t tag, std::int32_t& offset, int depth) {
  std::int32_t minElementSize = 0;
  switch (tag) {
    case kTagTextArray:
    case kTagLongArray:
      minElementSize = 4;
      break;
    case kTagVariantArray:
      // Only Variant arrays recurse, so only they count nesting depth.
      if (depth >= kMaxVariantDepth) RaiseTooDeep();
      minElementSize = kMinTaggedValueSize;
      break;
    default:
      RaiseUnsupportedRead();
  }
  const std::int32_t upperBound = BufferReadLong(buffer, offset);
  // -1 is the upper bound of an empty array; anything lower is damaged data.
  if (upperBound < -1) {
    RaiseError(kErrData, "Invalid array size.");
  }
  const std::int64_t count = static_cast<std::int64_t>(upperBound) + 1;
  // Each element needs at least its minimum size before any is read: a Long array with upper bound
  // 999 needs 4000 bytes left, and a Variant array needs 5 per element.
  BufferRequire(buffer, offset, count * minElementSize);

  std::vector<Variant> elements;
  // Nested arrays are each checked against the same bytes left, so sizing every
  // level at once could claim far more memory than the data holds; their
  // elements are added as they are read instead.
  if (tag != kTagVariantArray) elements.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    Variant& element = elements.emplace_back();
    switch (tag) {
      case kTagTextArray:
        element = Variant::Text(BufferReadString(buffer, offset));
        break;
      case kTagLongArray:
        element = Variant::Long(BufferReadLong(buffer, offset));
        break;
      default:
        ReadVariantAt(buffer, element, offset, depth + 1);
        break;
    }
  }
  return Variant::Array(static_cast<VarType>(tag), std::move(elements));
}

void ReadVariantAt(const ByteList& buffer, Variant& value, std::int32_t& offset, int depth) {
  // Tags 0 and 1 are read here; every other byte goes on as an array tag.
  const std::uint8_t tag = BufferReadByte(buffer, offset);
  switch (tag) {
    case kTagText:
      value = Variant::Text(BufferReadString(buffer, offset));
      break;
    case kTagScalar:
      value = ReadVariantBody(buffer, offset);
      break;
    default:
      value = ReadVariantArray(buffer, tag, offset, depth);
      break;
  }
}

// The element of a typed array as the array's own type: a text array holds
// texts and a 32-bit integer array holds integers (Empty is "" and 0).
std::u16string ArrayElementText(const Variant& e) {
  // Only texts and Empty are written into a text array; any other element raises an error partway
  // through the array.
  if (e.IsText()) return e.AsText();
  if (e.IsEmpty()) return std::u16string();
  RaiseUnsupportedWrite();
}

std::int32_t ArrayElementLong(const Variant& e) {
  switch (e.Type()) {
    case kVarEmpty:
      return 0;
    case kVarInteger:
    case kVarLong:
    case kVarByte:
      // Integer, Long and Byte elements are widened to 32 bits; Single, Double and the other types
      // are refused.
      return static_cast<std::int32_t>(e.RawInt());
    default:
      RaiseUnsupportedWrite();
  }
}

void WriteVariantAt(ByteList& buffer, const Variant& value, std::int32_t& offset, int depth) {
  if (value.IsArray()) {
    const VarType elementType = value.ElementType();
    const auto& elements = value.Elements();
    // The tag and the upper bound go out first, also for an element type that
    // then turns out to be unsupported.
    BufferWriteByte(buffer, static_cast<std::uint8_t>(elementType), offset);
    // An empty array writes -1.
    BufferWriteLastIndex(buffer, elements.size(), offset);
    switch (elementType) {
      case kVarString:
        for (const Variant& e : elements) BufferWriteString(buffer, ArrayElementText(e), offset);
        break;
      case kVarLong:
        for (const Variant& e : elements) BufferWriteLong(buffer, ArrayElementLong(e), offset);
        break;
      case kVarVariant:
        // Checked once per Variant array, before its elements, which go one level deeper.
        if (depth >= kMaxVariantDepth) RaiseTooDeep();
        for (const Variant& e : elements) WriteVariantAt(buffer, e, offset, depth + 1);
        break;
      default:
        RaiseUnsupportedWrite();
    }
  } else if (value.IsText()) {
    BufferWriteByte(buffer, kTagText, offset);
    BufferWriteString(buffer, value.AsText(), offset);
  } else {
    BufferWriteByte(buffer, kTagScalar, offset);
    WriteVariantBody(buffer, value, offset);
  }
}

}  // namespace

std::int32_t BufferBytesLeft(const ByteList& buffer, std::int32_t offset) {
  // An offset outside the list, including one exactly at its end, has no bytes left.
  if (offset < 0 || static_cast<std::size_t>(offset) >= buffer.size()) return 0;
  return static_cast<std::int32_t>(buffer.size() - static_cast<std::size_t>(offset));
}

void BufferRequire(const ByteList& buffer, std::int32_t offset, std::int64_t count) {
  // The sum is taken in 64 unsigned bits, so a large count cannot wrap past the buffer size.
  if (offset < 0 || count < 0 ||
      static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) > buffer.size()) {
    RaiseEndOfData();
  }
}

void BufferReadBytes(const ByteList& buffer, void* destination, std::int32_t count, std::int32_t& offset) {
  BufferRequire(buffer, offset, count);
  if (count > 0) {
    std::memcpy(destination, buffer.data() + offset, static_cast<std::size_t>(count));
  }
  offset += count;
}

void BufferWriteBytes(ByteList& buffer, const void* source, std::int32_t count, std::int32_t& offset) {
  std::uint8_t* target = PrepareWrite(buffer, count, offset);
  if (count > 0) {
    std::memcpy(target, source, static_cast<std::size_t>(count));
  }
  offset += count;
}

std::uint8_t BufferReadByte(const ByteList& buffer, std::int32_t& offset) {
  return ReadValue<std::uint8_t>(buffer, offset);
}
std::int16_t BufferReadInt16(const ByteList& buffer, std::int32_t& offset) {
  return ReadValue<std::int16_t>(buffer, offset);
}
bool BufferReadBoolean(const ByteList& buffer, std::int32_t& offset) {
  return ReadValue<std::int16_t>(buffer, offset) != 0;
}
std::int32_t BufferReadLong(const ByteList& buffer, std::int32_t& offset) {
  return ReadValue<std::int32_t>(buffer, offset);
}
float BufferReadSingle(const ByteList& buffer, std::int32_t& offset) {
  return Finite(ReadValue<float>(buffer, offset));
}
double BufferReadDouble(const ByteList& buffer, std::int32_t& offset) {
  return Finite(ReadValue<double>(buffer, offset));
}

Identifier BufferReadIdentifier(const ByteList& buffer, std::int32_t& offset) {
  Identifier id;
  BufferReadBytes(buffer, id.bytes.data(), static_cast<std::int32_t>(id.bytes.size()), offset);
  return id;
}

ByteList BufferReadByteList(const ByteList& buffer, std::int32_t& offset) {
  const std::int32_t upperBound = BufferReadLong(buffer, offset);
  // Any negative last index reads as an empty list; ReadVariantArray, by contrast, refuses values
  // below -1.
  if (upperBound < 0) return ByteList();
  const std::int64_t count = static_cast<std::int64_t>(upperBound) + 1;
  BufferRequire(buffer, offset, count);
  // The bytes are copied out, so the result does not depend on the source buffer.
  ByteList bytes(buffer.begin() + offset, buffer.begin() + offset + count);
  offset += static_cast<std::int32_t>(count);
  return bytes;
}

void BufferWriteByte(ByteList& buffer, std::uint8_t value, std::int32_t& offset) {
  WriteValue(buffer, value, offset);
}
void BufferWriteInt16(ByteList& buffer, std::int16_t value, std::int32_t& offset) {
  WriteValue(buffer, value, offset);
}
void BufferWriteBoolean(ByteList& buffer, bool value, std::int32_t& offset) {
  // True is written as -1, all 16 bits set; BufferReadBoolean accepts any non-zero value as true.
  WriteValue(buffer, static_cast<std::int16_t>(value ? -1 : 0), offset);
}
void BufferWriteLong(ByteList& buffer, std::int32_t value, std::int32_t& offset) {
  WriteValue(buffer, value, offset);
}
void BufferWriteSingle(ByteList& buffer, float value, std::int32_t& offset) {
  WriteValue(buffer, value, offset);
}
void BufferWriteDouble(ByteList& buffer, double value, std::int32_t& offset) {
  WriteValue(buffer, value, offset);
}

void BufferWriteIdentifier(ByteList& buffer, const Identifier& value, std::int32_t& offset) {
  BufferWriteBytes(buffer, value.bytes.data(), static_cast<std::int32_t>(value.bytes.size()), offset);
}

void BufferWriteByteList(ByteList& buffer, const ByteList& value, std::int32_t& offset) {
  // An empty list writes -1 and no bytes, which BufferReadByteList reads back as empty.
  BufferWriteLastIndex(buffer, value.size(), offset);
  BufferWriteBytes(buffer, value.data(), static_cast<std::int32_t>(value.size()), offset);
}

void BufferWriteLastIndex(ByteList& buffer, std::size_t count, std::int32_t& offset) {
  // Counts above int32 max cannot be stored as a 32-bit last index.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    RaiseError(kErrData, "Data too large.");
  }
  BufferWriteLong(buffer, static_cast<std::int32_t>(count) - 1, offset);
}

std::int32_t BufferReadLastIndex(const ByteList& buffer, std::int32_t& offset, std::int32_t minRecordSize) {
  const std::int32_t lastIndex = BufferReadLong(buffer, offset);
  if (lastIndex < 0) return -1;
  // A minRecordSize of 0 or less counts as 1, so a last index of n still needs n + 1 bytes left.
  const std::int64_t recordSize = minRecordSize > 0 ? minRecordSize : 1;
  BufferRequire(buffer, offset, (static_cast<std::int64_t>(lastIndex) + 1) * recordSize);
  return lastIndex;
}

std::u16string BufferReadString(const ByteList& buffer, std::int32_t& offset) {
  const std::int32_t byteCount = BufferReadLong(buffer, offset);
  // A zero count returns at once, before the parity check and the memcpy.
  if (byteCount == 0) return std::u16string();
  // UTF-16 units are two bytes each, so a negative or odd count cannot be a text.
  if (byteCount < 0 || byteCount % 2 != 0) {
    RaiseError(kErrData, "Invalid string data.");
  }
  BufferRequire(buffer, offset, byteCount);
  std::u16string text(static_cast<std::size_t>(byteCount / 2), u'\0');
  std::memcpy(text.data(), buffer.data() + offset, static_cast<std::size_t>(byteCount));
  offset += byteCount;
  return text;
}

void BufferWriteString(ByteList& buffer, std::u16string_view text, std::int32_t& offset) {
  // Keeps text.size() * 2 within int32 when it becomes the byte count below.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    RaiseError(kErrData, "Data too large.");
  }
  const auto byteCount = static_cast<std::int32_t>(text.size() * 2);
  // Room for the count and the text at once, so a long text grows the array a single time.
  PrepareWrite(buffer, 4 + static_cast<std::int64_t>(byteCount), offset);
  BufferWriteLong(buffer, byteCount, offset);
  BufferWriteBytes(buffer, text.data(), byteCount, offset);
}

// Fills an existing Variant; the overload below returns a new one. Both start at depth 0.
void BufferReadVariant(const ByteList& buffer, Variant& value, std::int32_t& offset) {
  ReadVariantAt(buffer, value, offset, 0);
}

Variant BufferReadVariant(const ByteList& buffer, std::int32_t& offset) {
  Variant value;
  ReadVariantAt(buffer, value, offset, 0);
  return value;
}

// Depth starts at 0 here, so nested Variant arrays are counted against kMaxVariantDepth when
// writing just as when reading.
void BufferWriteVariant(ByteList& buffer, const Variant& value, std::int32_t& offset) {
  WriteVariantAt(buffer, value, offset, 0);
}

}  // namespace kiv
