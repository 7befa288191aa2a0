#pragma once
// The drum samples and metronome clicks compiled into the program, found by resource name.

namespace BinaryData {

// The resource names: the "Jazz" samples, the "Standard" samples, "metronome_high_flac", "metronome_flac".
extern const char* namedResourceList[];

// The file each resource was made from, in the same order.
extern const char* originalFilenames[];

const int namedResourceListSize = 430;

// The bytes of the resource whose name equals `resourceNameUTF8` exactly (case included), with
// their count in `dataSizeInBytes`; null and 0 for a null or unknown name. The bytes stay valid
// for the life of the process and are never copied.
const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes);

// The original file name of a resource, given one of the very pointers held in
// `namedResourceList` (compared by address); null for any other pointer.
const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8);

}  // namespace BinaryData
