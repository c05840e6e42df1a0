/*
 * Looks resources up by a linear search of one installed table. The table is borrowed, not copied,
 * so it must outlive every lookup; names are turned into integer ids and take the same search.
 */
#include "host/resources/ResourceTable.h"

#include <cstdlib>

namespace host {

namespace {
const ResourceEntry* g_entries = nullptr;
int g_count = 0;
} // namespace

void SetResourceTable(const ResourceEntry* entries, int count) {
    g_entries = entries;
    g_count = entries ? count : 0;
}

bool FindResource(ResourceType type, int id, ResourceData* out) {
    for (int i = 0; i < g_count; ++i) {
        // An entry without data is passed over, so a later duplicate can still match; out may be
        // null to test for presence.
        if (g_entries[i].type == type && g_entries[i].id == id && g_entries[i].data) {
            if (out) {
                out->data = g_entries[i].data;
                out->size = g_entries[i].size;
            }
            return true;
        }
    }
    return false;
}

bool FindResource(ResourceType type, const char* name, ResourceData* out) {
    // Only the "#<decimal id>" form names a resource.
    if (!name || name[0] != '#' || name[1] < '0' || name[1] > '9') {
        return false;
    }
    long id = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        id = id * 10 + (*p - '0');
        // Checking at each digit keeps id from overflowing: "#65535" passes, "#65536" does not.
        if (id > 65535) {
            return false;
        }
    }
    return FindResource(type, static_cast<int>(id), out);
}

} // namespace host
