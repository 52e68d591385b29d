/*
 * Defines the global controls table and its by-name index.
 */
#include "media/controls_table.h"

namespace kiv {

std::vector<Control> controls;
NameIndex controlNames;

}  // namespace kiv
