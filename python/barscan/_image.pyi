# SPDX-License-Identifier: Apache-2.0
# Types of barscan's read functions.
import os
from typing import Any, BinaryIO, Optional, Union

import numpy as np

from ._barscan import Barcode, _Read
from ._results import Results

Image = Union[str, os.PathLike, bytes, bytearray, memoryview, BinaryIO, np.ndarray, Any]

read_barcodes: _Read[Image, Results]
read_barcode: _Read[Image, Optional[Barcode]]
read_file: _Read[Union[str, bytes, os.PathLike], Results]
