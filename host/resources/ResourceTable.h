#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Data: files the game writes into its data folder when they are missing there
// (see DATA_ENEMY_FILE and DATA_HELP_PAGE).
enum class ResourceType { Bitmap, Wave, Mids, Icon, Data };

// The Data resources: a fresh "Enemy.dat", the help page "Zanbit.html" and the same page with
// its English first, "Zanbit-en.html" (the one the window opens in English).
constexpr int DATA_ENEMY_FILE = 1;
constexpr int DATA_HELP_PAGE = 2;
constexpr int DATA_HELP_PAGE_EN = 3;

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
