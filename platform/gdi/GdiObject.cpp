/*
 * Object lifetime rests on a selection count and a pending flag: a delete requested during
 * selection waits for the last deselection, and handle lookup refuses the object meanwhile.
 */
#include "platform/gdi/GdiObject.h"

#include <cassert>

namespace gdi {

GdiObject::GdiObject(ObjectKind kind, bool stock) : kind(kind), stock(stock) {}

GdiObject::~GdiObject()
{
    assert(selections == 0);
    tag = 0;
}

int GdiObject::Describe(int, void*) const
{
    return 0;
}

void GdiObject::Selected()
{
    ++selections;
}

void GdiObject::Deselected()
{
    assert(selections > 0);
    // The object may free itself here, so callers must not touch it after deselecting.
    if (--selections == 0 && deletePending)
        delete this;
}

void GdiObject::RequestDelete()
{
    // Stock objects ignore deletion, whatever their selection count.
    if (stock)
        return;
    if (selections > 0)
        deletePending = true;
    else
        delete this;
}

GdiObject* GdiObject::FromHandle(HGDIOBJ handle)
{
    auto* object = static_cast<GdiObject*>(handle);
    if (object == nullptr || object->tag != liveTag || object->deletePending)
        return nullptr;
    return object;
}

GdiObject* GdiObject::FromHandle(HGDIOBJ handle, ObjectKind kind)
{
    GdiObject* object = FromHandle(handle);
    return object != nullptr && object->kind == kind ? object : nullptr;
}

}  // namespace gdi
