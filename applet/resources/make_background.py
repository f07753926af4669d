#!/usr/bin/python3
"""Makes background.png, the colour page's picture: 320 by 240, every pixel
opaque, a smooth gradient from black at the top left to dark blue (red 1, green 8,
blue 104) at the bottom right, stored as 8-bit RGBA with pHYs, cHRM and iCCP
chunks. The decoder ignores the colour chunks; they are there so that the picture
exercises them.

Run from this folder: ./make_background.py
"""

import struct

from PIL import Image, ImageCms, PngImagePlugin

WIDTH, HEIGHT = 320, 240
CORNER = (1, 8, 104)


def gradient():
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    pixels = image.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            t = (x / (WIDTH - 1) + y / (HEIGHT - 1)) / 2
            pixels[x, y] = tuple(round(c * t) for c in CORNER) + (255,)
    return image


def chrm_srgb():
    # White point and primaries of sRGB, in units of 1/100000.
    points = (31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)
    return struct.pack(">8I", *points)


def main():
    info = PngImagePlugin.PngInfo()
    info.add(b"cHRM", chrm_srgb())
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    gradient().save("background.png", pnginfo=info, icc_profile=profile, dpi=(81.28, 81.28), optimize=True)


if __name__ == "__main__":
    main()
