#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's repeated timings: steadier than their mean on
// a machine that does other work now and then. Needs at least one value.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
