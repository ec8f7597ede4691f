#pragma once
// The best and the median of a benchmark's repeated passes: the best tells
// what the code can do (other work on the machine only slows a pass), the
// median what a pass met.
#include <algorithm>
#include <vector>

// The shortest of `seconds`; `seconds` is not empty.
inline double bestOf(const std::vector<double> &seconds)
{
    return *std::min_element(seconds.begin(), seconds.end());
}

// The middle of `seconds` in order; `seconds` is not empty.
inline double medianOf(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// The `field` of every pass.
template <typename Pass>
std::vector<double> eachOf(const std::vector<Pass> &passes, double Pass::*field)
{
    std::vector<double> seconds;
    seconds.reserve(passes.size());
    for (const Pass &pass : passes)
        seconds.push_back(pass.*field);
    return seconds;
}
