#include "tools/resgen/ResourceSink.h"

void GenerateSongs(ResourceSink&) {}
