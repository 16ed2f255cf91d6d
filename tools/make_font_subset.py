#!/usr/bin/python3
"""Builds the bundled UI fonts from Debian's Noto Sans CJK (Simplified Chinese face).

The program measures and draws every text in one family, "NotoSansSC", so that texts measure
the same on every machine and PDFs can embed the font. The subset keeps what the program shows
or writes (every non-ASCII character of the given text sources, printable ASCII, a few symbols)
plus the GB2312 level-1 hanzi so that typed Chinese renders too. Outlines are converted to
TrueType quadratics (a `glyf` table) because PDF writers embed TrueType more reliably than CFF.

Usage: make_font_subset.py OUT_DIR TEXT_FILE...
       (the text files are the program's sources, app/**/*.cpp and *.h, and any list of texts)
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

NOTO_DIR = Path("/usr/share/fonts/opentype/noto")
# Symbols the buttons use that Noto CJK lacks, borrowed from DejaVu Sans (fonts-dejavu-core).
DEJAVU_DIR = Path("/usr/share/fonts/truetype/dejavu")
FACES = [("NotoSansCJK-Regular.ttc", "DejaVuSans.ttf", "NotoSansSC-Subset.ttf", "Regular", 400),
         ("NotoSansCJK-Bold.ttc", "DejaVuSans-Bold.ttf", "NotoSansSC-Bold-Subset.ttf", "Bold", 700)]
FAMILY = "NotoSansSC"
EXTRA = "×·—–（）\u3000●○↺↓↑←→ϟ＋－…℃°±µ²³"


def gb2312_level1():
    chars = []
    for hi in range(0xB0, 0xD8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.append(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # the last row of level 1 is shorter
    return "".join(chars)


def wanted_text(sources):
    text = set(chr(c) for c in range(0x20, 0x7F))
    text.update(EXTRA)
    text.update(gb2312_level1())
    for src in sources:
        text.update(c for c in Path(src).read_text(encoding="utf-8") if ord(c) >= 0x80)
    return "".join(sorted(text))


def sc_face_index(path):
    for index in range(10):
        font = TTFont(path, fontNumber=index, lazy=True)
        if "SC" in font["name"].getDebugName(1):
            return index
    raise SystemExit(f"no Simplified Chinese face in {path}")


def to_truetype(font):
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    for tag in ("CFF ", "VORG"):
        if tag in font:
            del font[tag]
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.numGlyphs = len(order)
    font["maxp"] = maxp
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


def borrow_missing(font, donor_path, text):
    """Copies the outlines of characters the CJK face lacks from a donor face, scaled to its grid."""
    from fontTools.pens.transformPen import TransformPen
    donor = TTFont(donor_path)
    donor_cmap = donor.getBestCmap()
    donor_glyphs = donor.getGlyphSet()
    cmap = font.getBestCmap()
    scale = font["head"].unitsPerEm / donor["head"].unitsPerEm
    order = list(font.getGlyphOrder())
    for char in text:
        code = ord(char)
        if code in cmap or code not in donor_cmap:
            continue
        name = f"uni{code:04X}"
        pen = TTGlyphPen(None)
        donor_glyphs[donor_cmap[code]].draw(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
        font["glyf"].glyphs[name] = pen.glyph()
        width, _ = donor["hmtx"][donor_cmap[code]]
        font["hmtx"].metrics[name] = (round(width * scale), 0)
        if "vmtx" in font:
            font["vmtx"].metrics[name] = (font["head"].unitsPerEm, 0)
        order.append(name)
        for table in font["cmap"].tables:
            if table.isUnicode() and (code <= 0xFFFF or table.format == 12):
                table.cmap[code] = name
    font.setGlyphOrder(order)
    font["glyf"].glyphOrder = order
    font["maxp"].numGlyphs = len(order)
    font["post"].glyphOrder = order


def rename(font, style, weight):
    name = font["name"]
    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    for record in list(name.names):
        if record.nameID in (16, 17, 21, 22):
            name.names.remove(record)
    for name_id, value in ((1, FAMILY), (2, style), (3, f"{FAMILY}-{style};subset"), (4, full),
                           (6, f"{FAMILY}-{style}")):
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    bold = style == "Bold"
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b100000 if bold else 0b1000000)
    font["head"].macStyle = 1 if bold else 0


def build(src_name, donor_name, out_path, style, weight, text):
    src = NOTO_DIR / src_name
    font = TTFont(src, fontNumber=sc_face_index(src))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    to_truetype(font)
    borrow_missing(font, DEJAVU_DIR / donor_name, text)
    rename(font, style, weight)
    font.save(out_path)
    print(f"{out_path}: {font['maxp'].numGlyphs} glyphs")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out_dir = Path(sys.argv[1])
    text = wanted_text(sys.argv[2:])
    for src_name, donor_name, out_name, style, weight in FACES:
        build(src_name, donor_name, out_dir / out_name, style, weight, text)


if __name__ == "__main__":
    main()
