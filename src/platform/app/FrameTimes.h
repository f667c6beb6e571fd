#pragma once
// A summary of measured frame times, as the render tests and the report print them.

#include <vector>

namespace rt {

struct FrameTimes {
    double median = 0; ///< the middle value (the upper one of an even count), milliseconds
    double max = 0;
};

/// Median and maximum of `ms`; zeros when it is empty.
FrameTimes SummariseFrameTimes(std::vector<double> ms);

} // namespace rt
