"""Facts about a plot of kostrel-series, for plot_test.cc.

usage: check_plot.py PLOT OUT.png RSVG_CONVERT PDFTOPPM

Renders the plot to PNG as a reader of each format would (an SVG with
rsvg-convert, a PDF with pdftoppm, both at 72 dpi so that a point is a
pixel; a PNG is read as it is), decodes the PNG (8-bit RGB or RGBA, with
zlib and the five PNG filters) and prints one fact a line: format (from
the file's first bytes), png_size, colours (the number of distinct pixel
colours), inked (the share of pixels that are not white) and
panels_inked (how many of the nine cells of the 3 x 3 grid below the
title hold at least 100 pixels of the blues of the value lines and bands)
and edges_inked (the pixels that are not white in the outermost two
columns of the page, left and right: text cut at the edges).
An SVG that is not well-formed XML fails here.
"""
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

def png_rows(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    bpp = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def png_facts(path):
    width, height, bpp, rows = png_rows(path)
    colours, inked, edges = set(), 0, 0
    panels = [0] * 9
    for y, line in enumerate(rows):
        for x in range(0, len(line), bpp):
            px = line[x:x + bpp]
            colours.add(px)
            if px[:3] != b"\xff\xff\xff" and (bpp == 3 or px[3] != 0):
                inked += 1
                if x // bpp < 2 or x // bpp >= width - 2:
                    edges += 1
            if px[2] - px[0] > 50:  # the blues of the value lines and bands
                cx, cy = x // bpp, y
                if cx >= 0.1 * width and 0.1 * height <= cy < 0.92 * height:
                    column = min(2, int((cx - 0.1 * width) / (0.9 * width / 3)))
                    row = min(2, int((cy - 0.1 * height) / (0.82 * height / 3)))
                    panels[3 * row + column] += 1
    print("png_size", f"{width}x{height}")
    print("colours", len(colours))
    print("inked", f"{inked / (width * height):.4f}")
    print("panels_inked", sum(1 for n in panels if n >= 100))
    print("edges_inked", edges)


def main():
    plot, png, rsvg, pdftoppm = sys.argv[1:5]
    head = open(plot, "rb").read(8)
    if head.startswith(b"<?xml") or head.startswith(b"<svg"):
        ET.parse(plot)
        print("format svg")
        subprocess.run([rsvg, "--dpi-x", "72", "--dpi-y", "72", "-o", png, plot], check=True)
    elif head.startswith(b"%PDF-"):
        print("format pdf")
        subprocess.run([pdftoppm, "-png", "-r", "72", "-singlefile", plot, png[:-4]], check=True)
    elif head == b"\x89PNG\r\n\x1a\n":
        print("format png")
        shutil.copyfile(plot, png)
    else:
        print("format unknown")
        return
    png_facts(png)


if __name__ == "__main__":
    main()
