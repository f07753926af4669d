#pragma once
// Moving through the airfield list with wrap-around at both ends. An empty
// list has no record to move to: the index stays 0 and no step is taken.

#include <cstddef>
#include <cstdint>

class AirfieldIndex {
public:
    // Each returns false, leaving the index alone, when the list is empty.
    static bool StepForward(uint32_t& index, size_t count);
    static bool StepBack(uint32_t& index, size_t count);
};
