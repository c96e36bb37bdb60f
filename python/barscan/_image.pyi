# SPDX-License-Identifier: Apache-2.0
# Types of barscan's read functions.
import os
from typing import Any, BinaryIO, Union

import numpy as np

from ._results import Results

Image = Union[str, os.PathLike, bytes, bytearray, memoryview, BinaryIO, np.ndarray, Any]

def read_barcodes(image: Image, **options: Any) -> Results: ...
def read_file(path: Union[str, bytes, os.PathLike], **options: Any) -> Results: ...
