#include "resources/LumetraResources.h"

#include "core/SxEmbeddedResources.h"
#include "resources/EmbeddedNames.h"

namespace lumetra::resources
{
void initialise()
{
    initialiseEmbeddedResources (SxEmbeddedTables::getNames(), &lookupEmbeddedData);
}
} // namespace lumetra::resources
