#pragma once
// The tables the resource tests are built with, and the fixture files beside them.

#include "platform/win32.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

HINSTANCE TestResources();   // fixtures/resources.txt
HINSTANCE AppletPictures();  // the applet's own table

inline std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream in("fixtures/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
