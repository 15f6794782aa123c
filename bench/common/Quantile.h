#pragma once

// The quantiles the benchmarks report of their iterations, on a machine that others share.

#include <algorithm>
#include <vector>

// The value below which the given share of the values lie (0.5: the median); 0 for none.
inline double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = share * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}
