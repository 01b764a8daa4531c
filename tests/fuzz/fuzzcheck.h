#pragma once

#include <cstdlib>

// A fuzz target's assertion: an abort, which libFuzzer reports with the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}
