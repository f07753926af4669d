#include "applet/airfields/AirfieldIndex.h"

bool AirfieldIndex::StepForward(uint32_t& index, size_t count)
{
    if (count == 0) {
        return false;
    }
    ++index;
    if (index >= count) {
        index = 0;
    }
    return true;
}

bool AirfieldIndex::StepBack(uint32_t& index, size_t count)
{
    // Without this test an empty list would take the index from 0 to 0 - 1,
    // past every record.
    if (count == 0) {
        return false;
    }
    if (index == 0) {
        index = static_cast<uint32_t>(count);
    }
    --index;
    return true;
}
