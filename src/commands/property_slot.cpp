/*
 * PropertySlot writes a script value into the typed field it is bound to and reads that field back
 * as a Variant. Long and Byte values are converted with VarToLong and Single values with
 * VarToSingle, then clamped to lower_ and upper_. Boolean and Currency values are converted
 * without clamping. A kNone slot ignores assignments and reads as Empty.
 */
#include "commands/property_slot.h"


#include "commands/number_arguments.h"
#include "core/error.h"
#include "script/script_convert.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

[[noreturn]] void Overflow() { RaiseError(kErrOverflow, "Overflow"); }

double Clamped(double number, double lower, double upper) {
  if (number < lower) number = lower;
  if (number > upper) number = upper;
  return number;
}

}  // namespace

void PropertySlot::Assign(const Variant& value) const {
  switch (type_) {
    case Type::kNone:
      return;
    case Type::kLong: {
      // Conversion comes before clamping. With bounds 0 to 10, an input of 15 is stored as 10.
      const double number = Clamped(VarToLong(value), lower_, upper_);
      *static_cast<std::int32_t*>(field_) = static_cast<std::int32_t>(number);
      return;
    }
    case Type::kSingle:
      *static_cast<float*>(field_) = static_cast<float>(Clamped(VarToSingle(value), lower_, upper_));
      return;
    case Type::kBoolean:
      *static_cast<std::uint8_t*>(field_) = ScriptConvertBoolean(value, true) != 0 ? 1 : 0;
      return;
    case Type::kCurrency:
      *static_cast<std::int64_t*>(field_) = VarToCurrencyScaled(value);
      return;
    case Type::kByte: {
      const double number = Clamped(VarToLong(value), lower_, upper_);
      // The byte range is checked after clamping, so bounds wider than 0 to 255 can still raise
      // overflow.
      if (number < 0.0 || number > 255.0) Overflow();
      *static_cast<std::uint8_t*>(field_) = static_cast<std::uint8_t>(number);
      return;
    }
  }
}

Variant PropertySlot::Read() const {
  switch (type_) {
    case Type::kNone:
      break;
    case Type::kLong:
      return Variant::Long(*static_cast<const std::int32_t*>(field_));
    case Type::kSingle:
      return Variant::Single(*static_cast<const float*>(field_));
    case Type::kBoolean:
      // A Boolean field reads back as 1 or 0.
      return Variant::Byte(*static_cast<const std::uint8_t*>(field_) != 0 ? 1 : 0);
    case Type::kCurrency:
      return Variant::CurrencyScaled(*static_cast<const std::int64_t*>(field_));
    case Type::kByte:
      return Variant::Byte(*static_cast<const std::uint8_t*>(field_));
  }
  return Variant();
}

}  // namespace kiv
