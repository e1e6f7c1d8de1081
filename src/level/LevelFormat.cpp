/*
 * Builds level n's file path: n = 3 gives Resources/Data/Level3.txt.
 */
#include "level/LevelFormat.h"

namespace level_format {

std::string LevelPath(int n) { return "Resources/Data/Level" + std::to_string(n) + ".txt"; }

}  // namespace level_format
