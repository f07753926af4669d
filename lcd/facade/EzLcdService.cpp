/*
 * Passes each call straight on to the service wrapper or the link's log, keeping no state here;
 * the sink is moved along.
 */
#include "lcd/facade/EzLcdService.h"

#include <utility>

#include "lcd/device/LcdManager.h"
#include "lcd/device/LinkLog.h"

void EzLcdService::UseTable(const ServiceFunctionTable* table)
{
    UseServiceTable(table);
}

void EzLcdService::ForgetService()
{
    UnloadServiceLibrary();
}

const std::string& EzLcdService::LoadError()
{
    return GetServiceLoadError();
}

void EzLcdService::TellLinkChanges(LineSink sink)
{
    LinkLog::SetSink(std::move(sink));
}
