#pragma once
// The applet's own background picture (resource 147), decoded as the applet
// decodes it, for tests and benchmarks that draw whole colour pages. Header
// only: its users already link the applet library that holds cBitmap.

#include "applet/pages/cBitmap.h"
#include "applet/resources/AppletResources.h"

class AppletBackground {
public:
    AppletBackground()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        picture.LoadFromResource(AppletResources());
    }
    ~AppletBackground()
    {
        picture.Release();
        Gdiplus::GdiplusShutdown(token);
    }
    AppletBackground(const AppletBackground&) = delete;
    AppletBackground& operator=(const AppletBackground&) = delete;

    HBITMAP Handle() const { return picture.GetHBITMAP(); }

private:
    ULONG_PTR token = 0;
    cBitmap picture;
};
