#include "game/areas/AreaData.h"

#include "game/areas/CharacterAreaCreator.h"

namespace Orvo {

// Out of line: the reference needs the whole creator type, which the header only names.
AreaData::AreaData(CharacterAreaCreator* creator, float a) : areaCreator(creator), area(a) {}

} // namespace Orvo
