#pragma once
// Recording stand-ins for the parts around an output: a surface that logs its
// drawing bracket, a page that logs what the output asks of it and can be told
// to expire, and an output that logs its hooks. All write to one shared log so
// that tests see the order of events across them.

#include "lcd/device/CLCDOutput.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"

#include <cstdio>
#include <string>
#include <vector>

using EventLog = std::vector<std::string>;

inline std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

template <class Surface>
class RecordingSurface : public Surface {
public:
    explicit RecordingSurface(EventLog& log) : log(log) {}
    int ClearScreen() override { return log.push_back("clear"), Surface::ClearScreen(); }
    void BeginDraw() override { log.push_back("begin"), Surface::BeginDraw(); }
    void EndDraw() override { log.push_back("end"), Surface::EndDraw(); }
    DeviceBitmap* GetDeviceBitmap() override { return log.push_back("bitmap"), Surface::GetDeviceBitmap(); }

private:
    EventLog& log;
};

using RecordingMonoSurface = RecordingSurface<CLCDGfxMono>;
using RecordingColorSurface = RecordingSurface<CLCDGfxColor>;

class RecordingPage : public CLCDPage {
public:
    RecordingPage(EventLog& log, std::string name) : log(log), name(std::move(name)) {}
    // Paints the top-left pixel white, so that a sent frame shows it was drawn.
    void OnDraw(CLCDGfxBase& gfx) override
    {
        log.push_back("draw " + name);
        RECT pixel{0, 0, 1, 1};
        FillRect(gfx.GetHDC(), &pixel, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void OnUpdate(DWORD tick) override
    {
        log.push_back("update " + name + " " + std::to_string(tick));
        CLCDPage::OnUpdate(tick);
    }
    BOOL HasExpired() override { return expired ? TRUE : FALSE; }
    void OnSoftButtonDown(int button) override { log.push_back("down " + Hex(unsigned(button))); }
    void OnSoftButtonUp(int button) override { log.push_back("up " + Hex(unsigned(button))); }

    const std::string& Name() const { return name; }

    bool expired = false;

private:
    EventLog& log;
    std::string name;
};

class RecordingOutput : public CLCDOutput {
public:
    explicit RecordingOutput(EventLog& log) : log(log) {}
    void OnPageActivated(CLCDPage* page) override { log.push_back("activated " + Name(page)); }
    void OnPageExpired(CLCDPage* page) override { log.push_back("expired " + Name(page)); }
    void OnAllPagesExpired() override { log.push_back("all expired"); }
    void OnClosingDevice(int closing) override { log.push_back("closing " + std::to_string(closing)); }
    void OnOpenedDevice(int opened) override { log.push_back("opened " + std::to_string(opened)); }

private:
    static std::string Name(CLCDPage* page)
    {
        auto* recording = dynamic_cast<RecordingPage*>(page);
        return recording ? recording->Name() : page ? "page" : "null";
    }
    EventLog& log;
};
