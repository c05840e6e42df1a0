#include "tools/resgen/ResourceSink.h"

void GeneratePictures(ResourceSink&) {}
