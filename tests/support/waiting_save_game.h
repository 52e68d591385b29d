#pragma once
// A game for saves made while a script waits for the save to end: the
// save-and-resume game whose player interface "Menu" has a live text field
// whose value script opens the save menu (Main.Save) and then answers "saved".
// The script must be compiled: set the sample's script compiler first.
#include "support/package_writer.h"

namespace kiv::test {

PackageWriter WaitingSaveGamePackage();

}  // namespace kiv::test
