/*
 * Hands the core library the embedded name tables and the function that finds bytes.
 */
#include "resources/LumetraResources.h"

#include "core/content/SxEmbeddedResources.h"
#include "resources/EmbeddedNames.h"

namespace lumetra::resources
{
void initialise()
{
    initialiseEmbeddedResources (SxEmbeddedTables::getNames(), &lookupEmbeddedData);
}
} // namespace lumetra::resources
