#!/usr/bin/python3
"""Makes photos of record covers lying on a table, with what is printed on them, for the recognition
benchmark. The same seed gives the same photos bit for bit.

Each cover has a title, an artist and a catalogue number in one of eight typefaces, light or dark
lettering, a gradient or a photo-like picture as its ground, and most have an EAN-13 label, of a
realistic or a small size. The cover is turned by up to 8 degrees, put in perspective onto a
wood-grained table, and most photos get a glare spot, sensor noise and JPEG compression (quality 40
to 90).

Writes photo_NN.jpg (the photo), cover_NN.jpg (the flat cover, as a collection keeps it) and
truth.json: per photo its file names, title, artist, catalogue number, barcode (or null) and the
cover's quadrilateral (top left, top right, bottom right, bottom left; x and y as fractions of the
photo's width and height).

Usage: make_cover_photos.py OUT_DIR [--count N] [--seed S] [--width W] [--height H]
"""

import argparse
import json
import math
import os
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_FILES = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf",
    "/usr/share/fonts/opentype/urw-base35/P052-Bold.otf",
]

TITLE_WORDS = [
    "Night", "Ferry", "Golden", "River", "Silent", "Harbour", "Winter", "Garden", "Electric", "Dreams",
    "Velvet", "Morning", "Distant", "Shores", "Paper", "Moon", "Crystal", "Valley", "Northern", "Lights",
    "Broken", "Mirrors", "Summer", "Rain", "Wild", "Horses", "Quiet", "Storm", "Blue", "Horizon",
    "Secret", "Island", "Burning", "Bridges", "Hidden", "Places", "Lonely", "Avenue", "Crimson", "Tide",
]
FIRST_NAMES = ["Anna", "Peter", "Clara", "Martin", "Julia", "Thomas", "Nina", "Robert", "Eva", "Daniel",
               "Maria", "Lukas", "Sofia", "Oliver", "Greta", "Simon"]
LAST_NAMES = ["Berger", "Holloway", "Marchetti", "Lindqvist", "Fontaine", "Novak", "Callahan", "Weber",
              "Moreau", "Haddad", "Kowalski", "Brennan", "Santos", "Fischer", "Dunmore", "Keller"]
BANDS = ["The Lanterns", "Blue Meridian", "The Driftwood", "Copper Sky", "The Wayfarers", "Orchid Engine",
         "Paper Tigers", "The Night Shift"]
CATALOGUE_PREFIXES = ["CBS", "SHVL", "AMLP", "EMI", "PHL", "RCA", "DGG", "ECM", "SRL", "KLP"]

# EAN-13 patterns: L codes, the G codes are the L codes reversed and inverted, R codes the L inverted.
L_CODES = ["0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011",
           "0110111", "0001011"]
PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL",
          "LGGLGL"]


def invert(bits):
    return "".join("1" if b == "0" else "0" for b in bits)


def ean13_check(digits12):
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(digits12))
    return str((10 - total % 10) % 10)


def ean13_modules(code):
    bits = "101"
    parity = PARITY[int(code[0])]
    for i, d in enumerate(code[1:7]):
        l_code = L_CODES[int(d)]
        bits += l_code if parity[i] == "L" else invert(l_code)[::-1]
    bits += "01010"
    for d in code[7:]:
        bits += invert(L_CODES[int(d)])
    return bits + "101"


def barcode_label(code, module, font_file):
    """A white label with the bars and the digits under them, `module` pixels per bar module."""
    bits = ean13_modules(code)
    quiet = 11 * module
    bar_height = int(module * 55)
    digit_size = int(module * 9)
    width = len(bits) * module + 2 * quiet
    height = bar_height + digit_size + 4 * module
    label = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(label)
    for i, bit in enumerate(bits):
        if bit == "1":
            x = quiet + i * module
            guard = i < 3 or 45 <= i < 50 or i >= 92
            bottom = bar_height + (digit_size // 2 if guard else 0)
            draw.rectangle([x, 2 * module, x + module - 1, bottom], fill=(0, 0, 0))
    font = ImageFont.truetype(font_file, digit_size)
    y = bar_height + module
    draw.text((quiet - 8 * module, y), code[0], font=font, fill=(0, 0, 0))
    draw.text((quiet + 5 * module, y), " ".join(code[1:7]).replace(" ", ""), font=font, fill=(0, 0, 0))
    draw.text((quiet + 51 * module, y), code[7:], font=font, fill=(0, 0, 0))
    return label


def gradient_ground(rng, size):
    a = np.array([rng.randrange(256) for _ in range(3)], dtype=np.float32)
    b = np.array([rng.randrange(256) for _ in range(3)], dtype=np.float32)
    angle = rng.uniform(0, math.pi)
    ys, xs = np.mgrid[0:size, 0:size].astype(np.float32) / size
    t = np.clip((xs - 0.5) * math.cos(angle) + (ys - 0.5) * math.sin(angle) + 0.5, 0, 1)[..., None]
    return a * (1 - t) + b * t


def photo_ground(rng, size):
    """Something like a photograph: soft blobs of colour over a tinted ground."""
    np_rng = np.random.default_rng(rng.randrange(1 << 30))
    base = np.array([rng.randrange(40, 220) for _ in range(3)], dtype=np.float32)
    small = np_rng.normal(0, 1, (12, 12, 3)).astype(np.float32)
    field = np.array(Image.fromarray(np.uint8(np.clip(128 + 60 * small, 0, 255))).resize(
        (size, size), Image.BICUBIC)).astype(np.float32) - 128
    return np.clip(base + 1.3 * field, 0, 255)


def luminance(rgb):
    return 0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]


def fit_font(draw, text, font_file, size, max_width):
    while size > 12:
        font = ImageFont.truetype(font_file, size)
        if draw.textlength(text, font=font) <= max_width:
            return font
        size = int(size * 0.92)
    return ImageFont.truetype(font_file, size)


def make_cover(rng, index, side):
    words = rng.sample(TITLE_WORDS, rng.choice([1, 2, 2, 3]))
    title = " ".join(words)
    artist = rng.choice(BANDS) if rng.random() < 0.35 else f"{rng.choice(FIRST_NAMES)} {rng.choice(LAST_NAMES)}"
    prefix = rng.choice(CATALOGUE_PREFIXES)
    catalogue = f"{prefix} {rng.randrange(1000, 99999)}" if rng.random() < 0.7 else \
        f"{prefix} {rng.randrange(100, 999)}-{rng.randrange(10, 99)}"
    font_file = FONT_FILES[index % len(FONT_FILES)]
    dark_ground = index % 2 == 1
    ground = photo_ground(rng, side) if rng.random() < 0.4 else gradient_ground(rng, side)
    # Light lettering needs a dark ground and dark lettering a light one, as a designer would choose.
    lum = luminance(ground).mean()
    target = rng.uniform(30, 80) if dark_ground else rng.uniform(175, 230)
    ground = np.clip(ground + (target - lum), 0, 255)
    image = Image.fromarray(np.uint8(ground))
    draw = ImageDraw.Draw(image)
    ink = tuple(rng.randrange(215, 256) for _ in range(3)) if dark_ground else tuple(rng.randrange(0, 45) for _ in range(3))

    margin = int(side * 0.07)
    title_font = fit_font(draw, title, font_file, int(side * rng.uniform(0.075, 0.11)), side - 2 * margin)
    artist_font = fit_font(draw, artist, font_file, int(side * rng.uniform(0.045, 0.06)), side - 2 * margin)
    catalogue_font = ImageFont.truetype(font_file, int(side * rng.uniform(0.03, 0.036)))
    title_top = margin + int(side * rng.uniform(0.0, 0.12))
    draw.text((margin, title_top), title, font=title_font, fill=ink)
    artist_top = title_top + int(title_font.size * 1.45)
    draw.text((margin, artist_top), artist, font=artist_font, fill=ink)
    catalogue_top = side - margin - catalogue_font.size
    draw.text((margin, catalogue_top), catalogue, font=catalogue_font, fill=ink)

    barcode = None
    if rng.random() < 0.8:
        digits = "".join(str(rng.randrange(10)) for _ in range(12))
        barcode = digits + ean13_check(digits)
        small = rng.random() < 0.3
        # An EAN-13 at nominal size is about 12 % of a 31 cm sleeve's width; small ones are printed
        # at 80 % of that.
        label_width = side * (0.095 if small else 0.125)
        label = barcode_label(barcode, 4, FONT_FILES[0])
        scale = label_width / label.width
        label = label.resize((int(label.width * scale), int(label.height * scale)), Image.LANCZOS)
        image.paste(label, (side - margin - label.width, side - margin - label.height))
    return image, {"title": title, "artist": artist, "catalogNumber": catalogue, "barcode": barcode}


def wood_table(rng, width, height):
    # Made at a quarter of the size and enlarged: the grain is coarse anyway.
    np_rng = np.random.default_rng(rng.randrange(1 << 30))
    w, h = width // 4, height // 4
    ys = np.mgrid[0:h, 0:w][0].astype(np.float32)
    wobble = np.array(Image.fromarray(np.uint8(np.clip(128 + 40 * np_rng.normal(0, 1, (8, 8)), 0, 255))).resize(
        (w, h), Image.BICUBIC)).astype(np.float32) - 128
    grain = np.sin((ys + wobble * 0.75) * (2 * math.pi / rng.uniform(14, 30))) * 0.5 + 0.5
    base = np.array([rng.uniform(90, 150), rng.uniform(55, 95), rng.uniform(25, 55)], dtype=np.float32)
    small = Image.fromarray(np.uint8(np.clip(base * (0.75 + 0.35 * grain)[..., None], 0, 255)))
    return small.resize((width, height), Image.BICUBIC)


def perspective_coefficients(source, target):
    """Coefficients PIL needs to map each target pixel back to the source quadrilateral."""
    matrix = []
    for (x, y), (u, v) in zip(target, source):
        matrix.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        matrix.append([0, 0, 0, x, y, 1, -v * x, -v * y])
    a = np.array(matrix, dtype=np.float64)
    b = np.array([c for point in source for c in point], dtype=np.float64)
    return np.linalg.solve(a, b).tolist()


def make_photo(rng, index, width, height, out_dir):
    # Drawn at about the size the photo shows it, so the photo's blur, not the drawing's, limits
    # what can be read; the collection keeps a smaller copy.
    side = 2000
    cover, truth = make_cover(rng, index, side)
    cover_file = f"cover_{index:02d}.jpg"
    cover.resize((1200, 1200), Image.LANCZOS).save(os.path.join(out_dir, cover_file), quality=92)

    table = wood_table(rng, width, height)
    # Where the cover lies: 55 to 75 % of the photo's height, turned by up to 8 degrees, with a
    # little keystone as from a camera held not quite above it.
    extent = height * rng.uniform(0.55, 0.75)
    cx = width / 2 + rng.uniform(-0.08, 0.08) * width
    cy = height / 2 + rng.uniform(-0.06, 0.06) * height
    angle = math.radians(rng.uniform(-8, 8))
    corners = []
    for dx, dy in [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]:
        x = dx * extent
        y = dy * extent
        corners.append([cx + x * math.cos(angle) - y * math.sin(angle), cy + x * math.sin(angle) + y * math.cos(angle)])
    keystone = rng.uniform(-0.05, 0.05) * extent
    corners[0][0] += keystone
    corners[1][0] -= keystone
    for corner in corners:
        corner[0] += rng.uniform(-0.015, 0.015) * extent
        corner[1] += rng.uniform(-0.015, 0.015) * extent

    source = [(0, 0), (side, 0), (side, side), (0, side)]
    coefficients = perspective_coefficients(source, [tuple(c) for c in corners])
    warped = cover.transform((width, height), Image.PERSPECTIVE, coefficients, Image.BICUBIC)
    mask = Image.new("L", (side, side), 255).transform((width, height), Image.PERSPECTIVE, coefficients, Image.BILINEAR)
    photo = table
    photo.paste(warped, (0, 0), mask)

    pixels = np.asarray(photo).astype(np.float32)
    # Room light falls unevenly; a glossy sleeve reflects a lamp as a soft white spot.
    xs = np.arange(width, dtype=np.float32)
    pixels *= (1.0 + 0.12 * ((xs - width * rng.random()) / width))[None, :, None]
    if rng.random() < 0.75:
        gx = cx + rng.uniform(-0.25, 0.25) * extent
        gy = cy + rng.uniform(0.0, 0.25) * extent
        radius = extent * rng.uniform(0.04, 0.08)
        x0, x1 = int(max(0, gx - 4 * radius)), int(min(width, gx + 4 * radius))
        y0, y1 = int(max(0, gy - 4 * radius)), int(min(height, gy + 4 * radius))
        ys, xs = np.mgrid[y0:y1, x0:x1].astype(np.float32)
        # A lamp's reflection burns out in its middle and fades towards its rim.
        spot = np.minimum(1.0, 1.6 * np.exp(-(((xs - gx) ** 2) / (2 * radius ** 2)
                                               + ((ys - gy) ** 2) / (2 * (radius * 0.7) ** 2))))[..., None]
        pixels[y0:y1, x0:x1] = pixels[y0:y1, x0:x1] * (1 - spot) + 255 * spot
    np_rng = np.random.default_rng(rng.randrange(1 << 30))
    pixels += np_rng.standard_normal(pixels.shape, dtype=np.float32) * rng.uniform(2, 6)
    photo = Image.fromarray(np.uint8(np.clip(pixels, 0, 255)))
    if rng.random() < 0.5:
        photo = photo.filter(ImageFilter.GaussianBlur(rng.uniform(0.6, 1.4)))
    photo_file = f"photo_{index:02d}.jpg"
    photo.save(os.path.join(out_dir, photo_file), quality=rng.randrange(40, 91))

    truth.update({
        "photo": photo_file,
        "cover": cover_file,
        "quad": [round(v, 5) for c in corners for v in (c[0] / width, c[1] / height)],
    })
    return truth


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--count", type=int, default=60)
    parser.add_argument("--seed", type=int, default=52)
    parser.add_argument("--width", type=int, default=4000)
    parser.add_argument("--height", type=int, default=3000)
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    photos = []
    for index in range(args.count):
        rng = random.Random(args.seed * 100003 + index)
        photos.append(make_photo(rng, index, args.width, args.height, args.out_dir))
    with open(os.path.join(args.out_dir, "truth.json"), "w", encoding="utf-8") as out:
        json.dump({"seed": args.seed, "photos": photos}, out, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
