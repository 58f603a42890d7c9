#pragma once

#include "SampleWriter.h"

#include <vector>

namespace samples {

// The seven sample projects: artwork, table of 15 rows and elements of each.
std::vector<Sample> allSamples();

} // namespace samples
