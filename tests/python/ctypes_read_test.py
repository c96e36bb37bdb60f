#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Loads the shared engine with ctypes, as a Python caller would, and reads a
Code 39 symbol drawn from the module row that the zint command dumps."""
import ctypes
import subprocess
import sys
import unittest

LIBRARY = sys.argv.pop(1) if len(sys.argv) > 1 else "libbarcode_engine.so"


class Bitmap(ctypes.Structure):
    _fields_ = [("bmType", ctypes.c_int32), ("bmWidth", ctypes.c_int32), ("bmHeight", ctypes.c_int32),
                ("bmWidthBytes", ctypes.c_int32), ("bmPlanes", ctypes.c_uint16),
                ("bmBitsPixel", ctypes.c_uint16), ("bmBits", ctypes.c_void_p)]


def zint_modules(data):
    """The symbol's modules ('1' black) as the zint command dumps them."""
    out = subprocess.run(["zint", "--dump", "-b", "8", "-d", data], check=True,
                         capture_output=True, text=True).stdout.split()
    # Each hex digit holds four modules; the last group may be shorter.
    bits = "".join(format(int(group, 16), "0%db" % (4 * len(group))) for group in out)
    return bits.rstrip("0")


def one_bit_image(modules, module_px=2, height=60, quiet=40):
    width = len(modules) * module_px + 2 * quiet
    stride = (width + 31) // 32 * 4
    rows = height + 2 * quiet
    pixels = bytearray(stride * rows)
    for y in range(quiet, quiet + height):
        for i, m in enumerate(modules):
            if m == "1":
                for x in range(quiet + i * module_px, quiet + (i + 1) * module_px):
                    pixels[y * stride + x // 8] |= 0x80 >> (x % 8)
    return width, rows, stride, pixels


class CtypesRead(unittest.TestCase):
    def setUp(self):
        self.lib = ctypes.CDLL(LIBRARY)
        self.lib.KZCreateBarCodeSession.restype = ctypes.c_void_p
        self.lib.KZFreeBarCodeSession.argtypes = [ctypes.c_void_p]
        self.lib.KZReadBarCodeFromBitmap.argtypes = [
            ctypes.c_void_p, ctypes.POINTER(Bitmap), ctypes.c_float,
            ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)), ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
            ctypes.c_int16]
        self.lib.KZGetBarCodeDirection.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.KZConvertCode39Extended.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        self.session = self.lib.KZCreateBarCodeSession()
        self.assertIsNotNone(self.session)

    def tearDown(self):
        self.lib.KZFreeBarCodeSession(self.session)

    def test_reads_a_zint_symbol(self):
        width, height, stride, pixels = one_bit_image(zint_modules("PY-39"))
        buffer = (ctypes.c_uint8 * len(pixels)).from_buffer(pixels)
        bmp = Bitmap(0, width, height, stride, 1, 1, ctypes.cast(buffer, ctypes.c_void_p))
        texts = ctypes.POINTER(ctypes.c_char_p)()
        types = ctypes.POINTER(ctypes.c_char_p)()
        n = self.lib.KZReadBarCodeFromBitmap(self.session, ctypes.byref(bmp), 300.0,
                                             ctypes.byref(texts), ctypes.byref(types), 0)
        self.assertEqual(n, 1)
        self.assertEqual(texts[0], b"PY-39")
        self.assertEqual(types[0], b"CODE39")
        self.assertIn(self.lib.KZGetBarCodeDirection(self.session, 0), (1, 4))

    def test_full_ascii_conversion(self):
        out = ctypes.create_string_buffer(8)
        self.assertEqual(self.lib.KZConvertCode39Extended(b"+A+B", out, 8), 2)
        self.assertEqual(out.value, b"ab")


if __name__ == "__main__":
    unittest.main()
