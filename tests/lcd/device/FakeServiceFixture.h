#pragma once
// Runs a test against the fake LCD service library, loaded by the wrapper
// through LCD_SERVICE_LIBRARY and dlopen like any service. The fixture holds a
// handle of its own on the library, so that its state survives the wrapper's
// unload at ServiceStop and the test can script and read it in between.

#include "lcd/device/LcdManager.h"
#include "tests/lcd/device/fake_service/FakeServiceControl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

class FakeServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = dlopen(FAKE_SERVICE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto get = reinterpret_cast<FakeServiceGetControlFunction>(dlsym(library, "FakeServiceGetControl"));
        ASSERT_NE(get, nullptr) << dlerror();
        fake = get();
        fake->Reset();
        setenv("LCD_SERVICE_LIBRARY", FAKE_SERVICE_PATH, 1);
    }

    void TearDown() override
    {
        ServiceStop();
        UnloadServiceLibrary();
        unsetenv("LCD_SERVICE_LIBRARY");
        if (fake)
            fake->Reset();
        if (library)
            dlclose(library);
    }

    void* library = nullptr;
    FakeServiceControl* fake = nullptr;
};
