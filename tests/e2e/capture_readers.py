"""capture_readers.py: outside readers for qor-capture's files (Python's zlib and struct for PNG,
ImageMagick for the rest) and the stand-in library's deterministic frames to compare with."""
import struct
import subprocess
import zlib


def png_decode(path):
    """(width, height, bit depth, colour type, rows as bytes) of a non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG signature"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "bad CRC in " + kind.decode()
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert interlace == 0
    channels = {0: 1, 2: 3}[colour]
    bpp = channels * depth // 8
    stride = width * bpp
    raw = zlib.decompress(idat)
    assert len(raw) == height * (stride + 1), "image data of the wrong size"
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            else:
                assert kind == 0, "unknown filter %d" % kind
        rows.append(bytes(line))
        previous = line
    return width, height, depth, colour, b"".join(rows)


def magick(path, fmt, depth=8):
    """The file's pixels as ImageMagick reads them: fmt 'gray' or 'rgb', samples of depth bits
    (16-bit samples most significant byte first)."""
    return subprocess.run(["convert", path, "-depth", str(depth), "-endian", "MSB",
                           fmt + ":-"], stdout=subprocess.PIPE, check=True, timeout=60).stdout


def gradient_level(x, y, n):
    return (x + y + n) & 255


def mono8(n, width=640, height=480):
    """Frame n of the Gradient pattern, 8-bit grey (systems 1 and 3 at the start)."""
    row = bytes(range(256)) * (width // 256 + 3)
    return b"".join(row[(y + n) % 256:(y + n) % 256 + width] for y in range(height))


def mono16_be(n, width=640, height=480):
    """Frame n of system 3: the 8-bit level times 257, as big-endian 16-bit samples."""
    return bytes(b for v in mono8(n, width, height) for b in (v, v))  # v * 257 = v in both bytes


def colour_rgb(n, width=640, height=480):
    """Frame n of system 4 as red, green, blue: blue = level, green = 255 - level, red = 2 x level."""
    out = bytearray()
    for v in mono8(n, width, height):
        out += bytes(((2 * v) & 255, 255 - v, v))
    return bytes(out)
