#pragma once
// What the facade's owner decides about the LCD service itself, beside the
// facade: which service the next Initialize starts (a table handed in, as the
// offline renderer does, instead of the library it would find), why the
// service library did not load, and where the link tells its changes (the
// applet's --verbose). The applet reaches the service wrapper and the link's
// log only through here.

#include <functional>
#include <string>

#include "abi/service_abi.h"

class EzLcdService {
public:
    using LineSink = std::function<void(const std::string& line)>;

    // The next Initialize starts this service instead of loading a library;
    // the table must stay valid until ForgetService. Not while a facade runs.
    static void UseTable(const ServiceFunctionTable* table);
    // Unloads the library, or forgets the table handed in.
    static void ForgetService();
    // Why the service library could not be loaded: the paths tried and the
    // loader's text; empty after a successful load.
    static const std::string& LoadError();
    // Every change of the link from now on goes to `sink`, one line each; an
    // empty sink silences the link again.
    static void TellLinkChanges(LineSink sink);
};
