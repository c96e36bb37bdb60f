# SPDX-License-Identifier: Apache-2.0
# Types of barscan's read functions.
import os
from typing import Any, BinaryIO, Optional, Union

import numpy as np

from typing_extensions import Unpack

from ._barscan import Barcode, Options
from ._results import Results

Image = Union[str, os.PathLike, bytes, bytearray, memoryview, BinaryIO, np.ndarray, Any]

def read_barcodes(image: Image, **options: Unpack[Options]) -> Results: ...
def read_barcode(image: Image, **options: Unpack[Options]) -> Optional[Barcode]: ...
def read_file(path: Union[str, bytes, os.PathLike], **options: Unpack[Options]) -> Results: ...
