#!/usr/bin/env python3
"""Writes the hand-made metafile and planar PCX fixtures of the imaging tests.

The pictures are laid out on a 300 x 100 canvas (the tests probe these places):
  red square (10,10)-(60,60)         blue ellipse centred at (140,50)
  yellow triangle (70,10) (95,10) (95,60)
  green line 5 wide along y = 80 from x = 10 to 90
  2 x 2 bitmap at (200,10)-(240,50): magenta cyan / green white
  black text "Hi" from (250,10); (EMF) yellow path triangle (250,60) (295,60) (295,95)
"""
import struct

RED, BLUE, GREEN, YELLOW, BLACK = 0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0x000000


def dib_2x2():
    # Bottom-up 24-bit rows, each padded to 4 bytes: bottom row first.
    header = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0)
    bottom = bytes([0, 255, 0, 255, 255, 255]) + b'\0\0'  # green, white (B, G, R)
    top = bytes([255, 0, 255, 255, 255, 0]) + b'\0\0'     # magenta, cyan
    return header, bottom + top


def wmf_record(function, params=b''):
    assert len(params) % 2 == 0
    return struct.pack('<IH', 3 + len(params) // 2, function) + params


def shorts(*values):
    return struct.pack('<%dh' % len(values), *values)


def wmf_records():
    r = []
    r.append(wmf_record(0x020B, shorts(0, 0)))            # window origin y, x
    r.append(wmf_record(0x020C, shorts(100, 300)))        # window extent y, x
    r.append(wmf_record(0x02FC, struct.pack('<HIH', 0, RED, 0)))      # brush 0
    r.append(wmf_record(0x012D, shorts(0)))
    r.append(wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0)))    # null pen 1
    r.append(wmf_record(0x012D, shorts(1)))
    r.append(wmf_record(0x041B, shorts(60, 60, 10, 10)))  # rectangle bottom, right, top, left
    r.append(wmf_record(0x02FC, struct.pack('<HIH', 0, BLUE, 0)))     # brush 2
    r.append(wmf_record(0x012D, shorts(2)))
    r.append(wmf_record(0x0418, shorts(90, 180, 10, 100)))  # ellipse
    r.append(wmf_record(0x02FC, struct.pack('<HIH', 0, YELLOW, 0)))   # brush 3
    r.append(wmf_record(0x012D, shorts(3)))
    r.append(wmf_record(0x0324, shorts(3, 70, 10, 95, 10, 95, 60)))   # polygon
    r.append(wmf_record(0x02FA, struct.pack('<HhhI', 0, 5, 0, GREEN)))  # pen 4
    r.append(wmf_record(0x012D, shorts(4)))
    r.append(wmf_record(0x0214, shorts(80, 10)))          # move to y, x
    r.append(wmf_record(0x0213, shorts(80, 90)))          # line to y, x
    header, bits = dib_2x2()
    r.append(wmf_record(0x0F43, struct.pack('<IH', 0x00CC0020, 0) + shorts(2, 2, 0, 0, 40, 40, 10, 200) + header + bits))
    font = shorts(-30, 0, 0, 0, 700) + bytes([0, 0, 0, 0, 0, 0, 0, 0]) + b'DejaVu Sans\0'
    if len(font) % 2:
        font += b'\0'
    r.append(wmf_record(0x02FB, font))                     # font 5
    r.append(wmf_record(0x012D, shorts(5)))
    r.append(wmf_record(0x0209, struct.pack('<I', BLACK)))
    r.append(wmf_record(0x0102, shorts(1)))                # transparent text background
    r.append(wmf_record(0x0521, shorts(2) + b'Hi' + shorts(10, 250)))
    r.append(wmf_record(0x0000))
    return b''.join(r)


def wmf(placeable):
    records = wmf_records()
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(records)) // 2, 6, 64, 0)
    if not placeable:
        return header + records
    words = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 300, 100, 96, 0)
    checksum = 0
    for (w,) in struct.iter_unpack('<H', words):
        checksum ^= w
    return words + struct.pack('<H', checksum) + header + records


def emf_record(kind, payload=b''):
    assert len(payload) % 4 == 0
    return struct.pack('<II', kind, 8 + len(payload)) + payload


def ints(*values):
    return struct.pack('<%di' % len(values), *values)


def emf():
    r = []
    r.append(emf_record(17, ints(8)))                     # anisotropic mapping
    r.append(emf_record(9, ints(3000, 1000)))             # window extent: logical units are tenths
    r.append(emf_record(11, ints(300, 100)))              # viewport extent
    r.append(emf_record(39, ints(1, 0, RED, 0)))          # brush 1
    r.append(emf_record(37, struct.pack('<I', 1)))
    r.append(emf_record(37, struct.pack('<I', 0x80000008)))  # stock null pen
    r.append(emf_record(43, ints(100, 100, 600, 600)))
    r.append(emf_record(39, ints(2, 0, BLUE, 0)))
    r.append(emf_record(37, struct.pack('<I', 2)))
    r.append(emf_record(42, ints(1000, 100, 1800, 900)))
    r.append(emf_record(39, ints(3, 0, YELLOW, 0)))
    r.append(emf_record(37, struct.pack('<I', 3)))
    r.append(emf_record(86, ints(0, 0, 0, 0, 3) + struct.pack('<6h', 700, 100, 950, 100, 950, 600)))
    r.append(emf_record(38, ints(4, 0, 50, 0, GREEN)))    # pen 4, 5 pixels wide
    r.append(emf_record(37, struct.pack('<I', 4)))
    r.append(emf_record(27, ints(100, 800)))
    r.append(emf_record(54, ints(900, 800)))
    header, bits = dib_2x2()
    fixed = 80
    r.append(emf_record(81, ints(0, 0, 0, 0, 2000, 100, 0, 0, 2, 2, fixed, len(header), fixed + len(header), len(bits), 0, 0x00CC0020, 400, 400) + header + bits))
    r.append(emf_record(37, struct.pack('<I', 0x80000008)))
    r.append(emf_record(59))                               # path: yellow triangle
    r.append(emf_record(27, ints(2500, 600)))
    r.append(emf_record(6, ints(0, 0, 0, 0, 2) + ints(2950, 600, 2950, 950)))
    r.append(emf_record(61))
    r.append(emf_record(60))
    r.append(emf_record(62, ints(0, 0, 0, 0)))
    face = 'DejaVu Sans'.encode('utf-16-le').ljust(64, b'\0')
    r.append(emf_record(82, ints(5, -300, 0, 0, 0, 700) + bytes(8) + face))
    r.append(emf_record(37, struct.pack('<I', 5)))
    r.append(emf_record(24, ints(BLACK)))
    r.append(emf_record(18, ints(1)))
    text = 'Hi'.encode('utf-16-le') + bytes(4)
    r.append(emf_record(84, ints(0, 0, 0, 0, 1) + struct.pack('<ff', 1, 1) + ints(2500, 100, 2, 76, 0, 0, 0, 0, 0, 0) + text))
    r.append(emf_record(14, ints(0, 16, 0)))
    records = b''.join(r)
    frame = (0, 0, 7938, 2646)  # hundredths of a millimetre: 300 x 100 pixels at 96 dpi
    header = ints(0, 0, 299, 99) + ints(*frame) + struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, 0, len(r) + 1, 6, 0, 0, 0, 0) + ints(960, 960, 254, 254)
    total = 8 + len(header) + len(records)
    header = header[:32] + struct.pack('<II', 0x464D4520, 0x10000) + struct.pack('<I', total) + header[44:]
    return emf_record(1, header) + records


def pcx_ega16():
    # 16 x 4 pixels, 4 bit planes, colour index = (x + y) % 16, header palette.
    width, height, bpl = 16, 4, 2
    palette = b''.join(bytes([i * 16, 255 - i * 16, (i * 53) % 256]) for i in range(16))
    header = struct.pack('<BBBBhhhhhh', 10, 5, 1, 1, 0, 0, width - 1, height - 1, 72, 72) + palette + bytes([0, 4]) + struct.pack('<hh', bpl, 1)
    header = header.ljust(128, b'\0')
    data = bytearray()
    for y in range(height):
        for plane in range(4):
            row = bytearray(bpl)
            for x in range(width):
                if ((x + y) % 16) >> plane & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
            for b in row:  # RLE: every byte as a run of one
                data += bytes([0xC1, b])
    return header + bytes(data)


if __name__ == '__main__':
    for name, content in [('shapes.wmf', wmf(True)), ('shapes-standard.wmf', wmf(False)),
                          ('shapes.emf', emf()), ('ega16.pcx', pcx_ega16())]:
        with open(name, 'wb') as f:
            f.write(content)
