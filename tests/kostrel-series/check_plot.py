"""Facts about a plot of kostrel-series, for plot_test.cc.

usage: check_plot.py PLOT.svg OUT.png RSVG_CONVERT

Parses the SVG with Python's XML parser (a document that is not well-formed
fails here), renders it to PNG with rsvg-convert, decodes the PNG (8-bit
RGB or RGBA, with zlib and the five PNG filters) and prints one fact a line:
root, polylines, polygons, texts (all text joined), png_size, colours (the
number of distinct pixel colours) and inked (the share of pixels that are
not white).
"""
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def svg_facts(path):
    root = ET.parse(path).getroot()
    texts = " ".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
    print("root", root.tag)
    print("polylines", len(list(root.iter(SVG + "polyline"))))
    print("polygons", len(list(root.iter(SVG + "polygon"))))
    print("texts", texts)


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
    colours, inked = set(), 0
    for line in rows:
        for x in range(0, len(line), bpp):
            px = line[x:x + bpp]
            colours.add(px)
            if px[:3] != b"\xff\xff\xff" and (bpp == 3 or px[3] != 0):
                inked += 1
    print("png_size", f"{width}x{height}")
    print("colours", len(colours))
    print("inked", f"{inked / (width * height):.4f}")


def main():
    svg, png, rsvg = sys.argv[1:4]
    svg_facts(svg)
    subprocess.run([rsvg, "-o", png, svg], check=True)
    png_facts(png)


if __name__ == "__main__":
    main()
