#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

enum class ResourceType { Bitmap, Wave, Mids, Icon };

struct ResourceEntry {
    ResourceType type;
    int id;
    const std::uint8_t* data;
    std::size_t size;
};

struct ResourceData {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The table of resources the program was built with. The executables install the embedded
// table at start-up; tests install small tables of their own.
void SetResourceTable(const ResourceEntry* entries, int count);

// Looks a resource up by type and integer id; false when there is none.
bool FindResource(ResourceType type, int id, ResourceData* out);
// The same by name: "#131" names integer id 131; any other form finds nothing.
bool FindResource(ResourceType type, const char* name, ResourceData* out);

} // namespace host

// Defined by the generated table that the build embeds into the executables.
void RegisterEmbeddedResources();
