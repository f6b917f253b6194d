#!/usr/bin/env python3
"""Writes the first seed corpora of the fuzzers into fuzz/corpus/ (run from the repository root).
Findings are added beside them by hand, never by this script."""
import random
import struct

def chunk(tag, data, skip=None):
    return tag + struct.pack('<III', len(data), len(data) if skip is None else skip, 0) + data

def current(time, values, length, flags):
    return struct.pack('<I10fII', time, *values, length, flags)

def older(time, values, length, flags):
    return struct.pack('<I', time) + b'\xee' * 8 + struct.pack('<8hII', *values, length, flags)

def header(tag):
    return tag.ljust(8, b'\0')

def pack(strings, pictures):
    out = b'QVRP' + struct.pack('<HHII', 1, 0, len(strings), len(pictures))
    offset = 16 + 12 * len(strings) + 16 * len(pictures)
    table, data = b'', b''
    for sid, text in strings:
        b = text.encode()
        table += struct.pack('<III', sid, offset + len(data), len(b))
        data += b
    for pid, w, h in pictures:
        table += struct.pack('<IIII', pid, offset + len(data), w, h)
        data += bytes((x * 7) & 255 for x in range(w * h * 3))
    return out + table + data

def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)

c = 'fuzz/corpus/'
write(c + 'clipfile/current', header(b'mcp') + chunk(b'INFO', b'walk\0\0\0\0') +
      chunk(b'AM8x', current(0, [0, 0, 1, 256, 0, 0, 0, 0, 0, 0], 1000, 0)))
write(c + 'clipfile/older', header(b'MCP') + chunk(b'AM8x', older(0, [2, 256, 0, 0, 0, 0, 0, 0], 800, 0)))
write(c + 'clipfile/odd_record_size', header(b'mcp') + chunk(b'am8y', b'\1' * 20) +
      chunk(b'AM8x', current(5, [float('nan')] * 10, 0xffffffff, 4)))
write(c + 'clipfile/qvs', header(b'cs2'))
write(c + 'clipfile/text', b'hello, world\n')
write(c + 'respack/strings_and_pictures',
      pack([(1, 'Wave'), (2, 'Zoom \u00e9'), (300, '')], [(10, 2, 3), (11, 1, 1)]))
write(c + 'respack/empty', pack([], []))
write(c + 'respack/bad_utf8', pack([(5, 'ab')], []).replace(b'ab', b'\xff\xc3'))
r = random.Random(11)
for n in range(4):
    write(c + 'rows/seed%d' % n, bytes(r.randrange(256) for _ in range(64 + 200 * n)))
    write(c + 'interaction/seed%d' % n, bytes(r.randrange(256) for _ in range(48 + 120 * n)))
