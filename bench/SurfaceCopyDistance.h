#pragma once
// Where a drawing surface's per-frame copy of its pixels into its device
// record runs: destination minus source modulo 4096, as CopyDistance gives it;
// -1 when the surface draws straight into the record and copies nothing.

class CLCDGfxBase;

long SurfaceCopyDistance(CLCDGfxBase& surface);
