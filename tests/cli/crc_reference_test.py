#!/usr/bin/env python3
"""Every CRC preset, and a CRC given by its parameters, stamped by
tarvoss-cli over generated images and checked against a bit-by-bit
reference written here (and Python's zlib for CRC-32): the catalogue's
definition, not the program's tables.

usage: crc_reference_test.py TARVOSS_CLI [IMAGES]
"""
import os
import random
import subprocess
import sys
import tempfile
import zlib

# name: (width, poly, init, refin, refout, xorout, fed as little-endian 32-bit words)
PRESETS = {
    "CRC-32": (32, 0x04C11DB7, 0xFFFFFFFF, True, True, 0xFFFFFFFF, False),
    "CRC-32C": (32, 0x1EDC6F41, 0xFFFFFFFF, True, True, 0xFFFFFFFF, False),
    "CRC-32/MPEG-2": (32, 0x04C11DB7, 0xFFFFFFFF, False, False, 0, False),
    "CRC-32/BZIP2": (32, 0x04C11DB7, 0xFFFFFFFF, False, False, 0xFFFFFFFF, False),
    "CRC-32/JAMCRC": (32, 0x04C11DB7, 0xFFFFFFFF, True, True, 0, False),
    "CRC-32/MPEG-2-LE-WORDS": (32, 0x04C11DB7, 0xFFFFFFFF, False, False, 0, True),
    "CRC-16/IBM-3740": (16, 0x1021, 0xFFFF, False, False, 0, False),
    "CRC-16/XMODEM": (16, 0x1021, 0, False, False, 0, False),
    "CRC-16/KERMIT": (16, 0x1021, 0, True, True, 0, False),
    "CRC-16/MODBUS": (16, 0x8005, 0xFFFF, True, True, 0, False),
    "CRC-16/ARC": (16, 0x8005, 0, True, True, 0, False),
    "CRC-8": (8, 0x07, 0, False, False, 0, False),
    "CRC-8/MAXIM-DOW": (8, 0x31, 0, True, True, 0, False),
}
# Given by parameters: CRC-24/OPENPGP, and one with refin and refout apart.
CUSTOM = {
    "crc:poly=0x864CFB,init=0xB704CE,refin=0,refout=0,xorout=0,width=24": (24, 0x864CFB, 0xB704CE, False, False, 0, False),
    "crc:poly=0x1021,init=0x1D0F,refin=1,refout=0,xorout=0xFFFF,width=16": (16, 0x1021, 0x1D0F, True, False, 0xFFFF, False),
}


def reflect(value, width):
    return int(format(value, "0%db" % width)[::-1], 2)


def reference(data, width, poly, init, refin, refout, xorout, words):
    if words:  # each whole word's bytes, most significant first
        cut = len(data) // 4 * 4
        data = b"".join(data[i:i + 4][::-1] for i in range(0, cut, 4)) + data[cut:]
    register, top = init, 1 << (width - 1)
    for byte in data:
        if refin:
            byte = reflect(byte, 8)
        for bit in range(7, -1, -1):
            feedback = bool(register & top) != bool((byte >> bit) & 1)
            register = ((register << 1) & ((1 << width) - 1)) ^ (poly if feedback else 0)
    if refout:
        register = reflect(register, width)
    return register ^ xorout


def main():
    cli, images = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    kinds = list(PRESETS.items()) + list(CUSTOM.items())
    assert reference(b"123456789", *PRESETS["CRC-32"]) == zlib.crc32(b"123456789")
    rng = random.Random(2026)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for n in range(images):
            data = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200)))
            base = 0x08000000 + rng.randrange(0, 64) * 4
            with open(os.path.join(work, "in.bin"), "wb") as f:
                f.write(data)
            arguments = [cli, "-q", "-x", "-o", os.path.join(work, "out.bin"), "--bin", "0x%X=%s" % (base, os.path.join(work, "in.bin"))]
            # After the data, four bytes a stamp; every other one big-endian.
            stamps = []
            for k, (name, parameters) in enumerate(kinds):
                address = base + len(data) + 4 * k
                big = k % 2 == 1
                kind = name if name.startswith("crc:") else "crc:" + name
                arguments += ["--stamp", "0x%X=%s%s@0x%X-0x%X" % (address, kind, ",be" if big else "", base, base + len(data))]
                stamps.append((name, parameters, address, big))
            subprocess.run(arguments, check=True)
            with open(os.path.join(work, "out.bin"), "rb") as f:
                image = f.read()
            for name, parameters, address, big in stamps:
                size = (parameters[0] + 7) // 8
                at = address - base
                got = int.from_bytes(image[at:at + size], "big" if big else "little")
                want = reference(data, *parameters)
                if name == "CRC-32":
                    want_zlib = zlib.crc32(data)
                    assert want == want_zlib
                if got != want:
                    failures += 1
                    if failures <= 10:
                        print("FAIL image %d (%d bytes at 0x%X): %s stamped 0x%X, the reference gives 0x%X"
                              % (n, len(data), base, name, got, want))
    if failures:
        print("%d stamps of %d disagree with the reference" % (failures, images * len(kinds)))
        return 1
    print("%d images, %d CRC kinds each: every stamp agrees with the bit-by-bit reference" % (images, len(kinds)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
