#pragma once
// The project's shop and inn interfaces as loading resolved them: a state block
// read from a package names them, and only the resolved reference holds a map.
#include <cstddef>
#include <cstdint>

#include "data/game_data.h"
#include "data/project_state.h"

namespace kiv {

// The interface at the place among the further interfaces; -1 when the project
// has none there or it did not load.
inline std::int32_t FurtherInterfaceIndex(std::size_t place) {
  const std::int32_t index = projectState.settings.furtherInterfaces[place].index;
  return index >= 0 && index <= gameData.maps.LastIndex() ? index : -1;
}

}  // namespace kiv
