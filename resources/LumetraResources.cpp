#include "resources/LumetraResources.h"

#include "core/SxEmbeddedResources.h"

namespace lumetra::resources
{
void initialise()
{
    initialiseEmbeddedResources (&lookupEmbeddedData);
}
} // namespace lumetra::resources
