// The product's application makes the product's main component: the one
// place outside the component's own files that names it.

#include "app/GenericApplication.h"
#include "app/program/LumetraAppComponent.h"

GenericAppComponent* LumetraApp::createAppComponent()
{
    if (mainComponent == nullptr)
        mainComponent = new LumetraAppComponent();
    return mainComponent;
}
