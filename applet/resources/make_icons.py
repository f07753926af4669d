#!/usr/bin/python3
"""Makes the icon files, each an ICO whose images are stored as PNG:

- arrow-right.ico (resource 142) and arrow-left.ico (150): 16 by 16, opaque
  black except the white pixels of the monochrome page's arrow marks;
- airfield.ico (128): the application and tray icon, a runway running into the
  horizon, at 48, 32 and 16 pixels with alpha. The 16-pixel image is drawn on its
  own grid rather than scaled down, so that it stays crisp in the tray.

and the same application icon for the desktop's icon theme, which the install
puts in share/icons: hicolor/SIZExSIZE/apps/pistevo.png for each of
THEME_SIZES, the small ones with the 16-pixel image's coarser detail.

Run from this folder: ./make_icons.py [--preview DIR]; with --preview it also
writes the application icon enlarged eight times, for reviewing the design.
"""

import os

import io
import struct
import sys

from PIL import Image, ImageDraw

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def arrow(white_pixels):
    image = Image.new("RGBA", (16, 16), BLACK)
    for x, y in white_pixels:
        image.putpixel((x, y), WHITE)
    return image


RIGHT_ARROW = [(4, 0), (4, 1), (5, 1)] + [(x, 2) for x in range(7)]
LEFT_ARROW = [(2, 0), (1, 1), (2, 1)] + [(x, 2) for x in range(7)]

SKY_TOP = (70, 140, 220, 255)
SKY_LOW = (170, 210, 245, 255)
GRASS = (70, 150, 60, 255)
TARMAC = (60, 60, 66, 255)
PAINT = (250, 250, 250, 255)


def airfield(size, detailed):
    """A rounded tile, sky over grass, with a runway narrowing to the horizon."""
    scale = 8
    s = size * scale
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    art = Image.new("RGBA", (s, s))
    draw = ImageDraw.Draw(art)
    horizon = int(s * 0.42)
    for y in range(horizon):
        t = y / horizon
        draw.line([(0, y), (s, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW)))
    draw.rectangle([0, horizon, s, s], fill=GRASS)
    far, near = s * 0.06, s * 0.40  # half widths of the runway at the horizon and at the bottom
    mid = s / 2
    draw.polygon([(mid - far, horizon), (mid + far, horizon), (mid + near, s), (mid - near, s)], fill=TARMAC)

    def across(t):  # the runway's y and half width at depth t (0 at the horizon, 1 at the bottom)
        return horizon + (s - horizon) * t, far + (near - far) * t

    dashes = [(0.10, 0.20), (0.32, 0.46), (0.58, 0.76)] if detailed else [(0.15, 0.35), (0.5, 0.72)]
    for t0, t1 in dashes:
        (y0, w0), (y1, w1) = across(t0), across(t1)
        draw.polygon([(mid - w0 * 0.07, y0), (mid + w0 * 0.07, y0), (mid + w1 * 0.07, y1), (mid - w1 * 0.07, y1)],
                     fill=PAINT)
    # The threshold's stripes across the near end: what makes it a runway, not a road.
    stripes = 4 if detailed else 2
    (y0, w0), (y1, w1) = across(0.84), across(0.97)
    for i in range(stripes):
        for side in (-1, 1):
            a, b = 0.14 + 0.8 * i / stripes, 0.14 + 0.8 * (i + 0.55) / stripes
            draw.polygon([(mid + side * w0 * a, y0), (mid + side * w0 * b, y0),
                          (mid + side * w1 * b, y1), (mid + side * w1 * a, y1)], fill=PAINT)
    if detailed:
        for side in (-1, 1):  # edge lines
            draw.line([(mid + side * far * 0.9, horizon), (mid + side * near * 0.9, s)], fill=PAINT, width=scale)
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, s - 1, s - 1], radius=s * 0.2, fill=255)
    image.paste(art, (0, 0), mask)
    return image.resize((size, size), Image.LANCZOS)


THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_theme_icons(root):
    for size in THEME_SIZES:
        folder = os.path.join(root, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        airfield(size, size >= 32).save(os.path.join(folder, "pistevo.png"), optimize=True)


def write_ico(path, images):
    """An ICO file: the directory, then each image as a PNG."""
    blobs = []
    for image in images:
        out = io.BytesIO()
        image.save(out, format="PNG")
        blobs.append(out.getvalue())
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for image, blob in zip(images, blobs):
        w, h = image.size
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(header + entries + b"".join(blobs))


def main():
    write_ico("arrow-right.ico", [arrow(RIGHT_ARROW)])
    write_ico("arrow-left.ico", [arrow(LEFT_ARROW)])
    write_ico("airfield.ico", [airfield(48, True), airfield(32, True), airfield(16, False)])
    write_theme_icons("hicolor")
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        for size, detailed in ((48, True), (16, False)):
            preview = airfield(size, detailed).resize((size * 8, size * 8), Image.NEAREST)
            preview.save(f"{sys.argv[2]}/airfield-{size}.png")


if __name__ == "__main__":
    main()
