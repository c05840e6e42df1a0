#include "tools/resgen/ResourceSink.h"

void GenerateSounds(ResourceSink&) {}
