#pragma once
// A game whose scripts hand values that are no number (or none that a Single
// holds) to the world, the sound and the drawing: the sample game whose first
// guard runs, on every tick, one trigger per row of RefusedNumberRows(). Each
// trigger counts its runs in the global "Runs<n>", then runs its statement,
// which must raise the row's error, and would set "Reached<n>" to 1 after it.
// The sound "Bell" holds two short tones, so that it plays as a sample.
#include <string>
#include <vector>

#include "support/package_writer.h"

namespace kiv::test {

struct RefusedNumberRow {
  std::u16string statement;
  std::u16string error;  // the message of the error log's "Error: " line
};

const std::vector<RefusedNumberRow>& RefusedNumberRows();
PackageWriter RefusedNumbersGamePackage();

}  // namespace kiv::test
