#pragma once
// Where the generated resource table keeps each embedded sample's bytes and size, in the order of
// `BinaryData::namedResourceList`. Only the lookup in BinaryData.cpp reads it.

namespace BinaryData::embedded {

extern const char* const resourceData[];
extern const int resourceSizes[];

}  // namespace BinaryData::embedded
