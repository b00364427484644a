// Bytes from the news server and the news cache: the list, an item document
// and a cached item file are read without harm, and what is accepted keeps
// its promises (no empty item address, pictures within the size limit).
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxNewsController.h"
#include "online/SxOnlinePictures.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);

    for (auto& line : SxNewsController::splitNewsList (text))
    {
        if (line.isEmpty())
            std::abort();
        (void) SxNewsObject::numberFor (SxNewsObject::storageNameFor (line));
    }

    SxNewsObject item ("http://127.0.0.1/1.newsObject");
    item.readItemDocument (text);
    (void) item.isWanted();

    SxPropertySet set;
    if (SxOnlinePictures::readPropertySetText (text, set))
    {
        SxNewsObject cachedItem ({});
        cachedItem.loadFromPropertySet (set);

        if (cachedItem.picture.isValid()
            && (cachedItem.picture.getWidth() > SxOnlinePictures::maxSide
                || cachedItem.picture.getHeight() > SxOnlinePictures::maxSide))
            std::abort();
    }

    return 0;
}
