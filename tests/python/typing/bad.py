# SPDX-License-Identifier: Apache-2.0
"""Calls that mypy --strict rejects: each line marked with the error it gives."""
import barscan

barscan.read_barcodes("a.png", try_hardr=False)  # error: call-arg
barscan.read_barcodes("a.png", min_length="4")  # error: arg-type
barscan.read_file("a.png", page=1.5)  # error: arg-type
barscan.read_barcode("a.png", multiple=1)  # error: arg-type
text: str = barscan.read_barcode("a.png").text  # error: union-attr
