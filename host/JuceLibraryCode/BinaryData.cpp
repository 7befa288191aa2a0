#include "JuceLibraryCode/BinaryData.h"

#include "JuceLibraryCode/EmbeddedResourceTable.h"

#include <string_view>
#include <unordered_map>

namespace BinaryData {

namespace {

// Resource names come from downloaded library data, so a lookup must match the whole name: a hash
// alone could hand out another sample for a name that merely collides with it.
const std::unordered_map<std::string_view, int>& indexByName()
{
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> names;
        names.reserve(namedResourceListSize);
        for (int i = 0; i < namedResourceListSize; ++i)
            names.emplace(namedResourceList[i], i);
        return names;
    }();
    return index;
}

}  // namespace

const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    if (resourceNameUTF8 == nullptr)
        return nullptr;
    const auto& index = indexByName();
    const auto found = index.find(resourceNameUTF8);
    if (found == index.end())
        return nullptr;
    dataSizeInBytes = embedded::resourceSizes[found->second];
    return embedded::resourceData[found->second];
}

const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8)
{
    for (int i = 0; i < namedResourceListSize; ++i)
        if (namedResourceList[i] == resourceNameUTF8)
            return originalFilenames[i];
    return nullptr;
}

}  // namespace BinaryData
