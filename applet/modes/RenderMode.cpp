/*
 * Loads the airfields, makes the directory, then draws each airfield on both pages through the
 * usual LCD facade and saves the frames that the offline service caught. Run sets up what
 * RenderAll needs, the clock, the service table and GDI+, and takes the last two down again
 * whether or not the drawing succeeded. One LCD object and one pair of pages serve all airfields:
 * only their texts change between pictures.
 */
#include "applet/modes/RenderMode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "applet/modes/OfflineService.h"
#include "applet/modes/PngWriter.h"
#include "applet/pages/ColorPage.h"
#include "applet/pages/MonoPage.h"
#include "applet/pages/cBitmap.h"
#include "applet/resources/AppletResources.h"
#include "lcd/facade/EzLcdService.h"
#include "platform/kernel/VirtualClock.h"

namespace {

// Draws the pages of every airfield and writes them; false after the first
// picture that cannot be written.
bool RenderAll(const std::vector<AirbaseInfo>& airbases, const std::string& directory, std::ostream& out,
               std::ostream& err)
{
    // Local to this function, like the pages and the background, so that all of them are destroyed
    // before Run shuts GDI+ down and forgets the service.
    CEzLcd lcd;
    if (lcd.Initialize() != S_OK) {
        err << "pistevo: the offline LCD service did not start\n";
        return false;
    }
    MonoPage mono;
    ColorPage color;
    cBitmap background;
    mono.Build(lcd, AppletResources());
    background.LoadFromResource(AppletResources());
    color.Build(lcd, background.GetHBITMAP());
    lcd.Update();  // both keyboards open
    // An empty list still gives one pair: the page that says so.
    const size_t pages = std::max<size_t>(airbases.size(), 1);
    for (size_t i = 0; i < pages; ++i) {
        // Null only for an empty list, where i is 0 and there is no airfield to point at.
        const AirbaseInfo* airbase = i < airbases.size() ? &airbases[i] : nullptr;
        mono.Refresh(lcd, airbase);
        color.Refresh(lcd, airbase);
        // A scrolling text lays itself out on one frame and draws on the next.
        lcd.Update();
        lcd.Update();
        // Files are numbered from 1 while the list counts from 0.
        const std::pair<std::string, int> screens[] = {
            {RenderMode::PictureName(i + 1, pages, "mono"), DeviceTypeMono},
            {RenderMode::PictureName(i + 1, pages, "color"), DeviceTypeColor}};
        for (const auto& [name, device] : screens) {
            const std::string path = (std::filesystem::path(directory) / name).string();
            const bool isMono = device == DeviceTypeMono;
            const auto failure =
                PngWriter::WriteScreen(path, isMono ? LCD_MONO_WIDTH : LCD_COLOR_WIDTH,
                                       isMono ? LCD_MONO_HEIGHT : LCD_COLOR_HEIGHT, OfflineService::LastFrame(device));
            if (failure) {
                err << path << ": " << *failure << "\n";
                // Pictures written before the failure stay on disk, and their paths have been
                // printed.
                return false;
            }
            out << path << "\n";
        }
    }
    return true;
}

}  // namespace

std::string RenderMode::PictureName(size_t number, size_t last, const char* device)
{
    // With 13 pictures the seventh is "007-mono.png"; with 1200 it is "0007-mono.png".
    const int digits = std::max(3, static_cast<int>(std::to_string(last).size()));
    char name[64];
    // snprintf cuts a name that would not fit, so a very long device word would lose the ".png"
    // ending.
    std::snprintf(name, sizeof name, "%0*zu-%s.png", digits, number, device);
    return name;
}

RenderMode::RenderMode(AirfieldsLocation airfields, std::string directory)
    : m_airfields(std::move(airfields)), m_directory(std::move(directory))
{
}

int RenderMode::Run(std::ostream& out, std::ostream& err) const
{
    std::vector<AirbaseInfo> airbases;
    try {
        // Loading comes first, so a file that does not load leaves no new directory behind.
        m_airfields.Load(airbases);
    } catch (const AirfieldsLoadError& error) {
        err << m_airfields.FailureMessage(error) << "\n";
        return 1;
    }
    std::error_code error;
    // Makes missing parents too. A directory that already exists is no error, and files of the
    // same names in it are written over.
    std::filesystem::create_directories(m_directory, error);
    if (error) {
        err << m_directory << ": " << error.message() << "\n";
        return 1;
    }

    pistevo::VirtualClock clock;
    // The table must be in place before RenderAll initializes its LCD object, which would
    // otherwise not reach the offline service.
    EzLcdService::UseTable(OfflineService::Table());
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // GDI+ must be started before the background and the pages are made, and must outlive them.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const bool rendered = RenderAll(airbases, m_directory, out, err);
    Gdiplus::GdiplusShutdown(token);
    EzLcdService::ForgetService();
    return rendered ? 0 : 1;
}
