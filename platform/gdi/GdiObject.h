#pragma once
// The common header of every object behind an HGDIOBJ (and of icons), so that the
// untyped handle calls can tell what they were given and refuse the wrong kind.

#include "platform/win32/types.h"

namespace gdi {

enum class ObjectKind { Bitmap, Brush, Region, Font, Icon, KeptText };

class GdiObject {
public:
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject();

    ObjectKind Kind() const { return kind; }
    bool IsStock() const { return stock; }

    // Fills GetObjectW's record for this kind; returns the bytes written, or the
    // record's size when `out` is null, or 0 when `size` is too small.
    virtual int Describe(int size, void* out) const;

    // Objects are deleted when their owner asks and no device context holds them;
    // a delete requested while one is selected takes effect when it is deselected.
    void Selected();
    void Deselected();
    void RequestDelete();

    // The handle's object of the given kind, or null for null, a dead handle or another kind.
    static GdiObject* FromHandle(HGDIOBJ handle);
    static GdiObject* FromHandle(HGDIOBJ handle, ObjectKind kind);
    HGDIOBJ Handle() { return static_cast<void*>(this); }

protected:
    explicit GdiObject(ObjectKind kind, bool stock = false);

private:
    static constexpr uint32_t liveTag = 0x47444930;  // a sanity check against handles that are not ours
    uint32_t tag = liveTag;
    ObjectKind kind;
    bool stock;
    bool deletePending = false;
    int selections = 0;
};

}  // namespace gdi
