#include "tools/resgen/ResourceSink.h"

void GenerateDocuments(ResourceSink&) {}
