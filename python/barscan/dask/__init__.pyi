# SPDX-License-Identifier: Apache-2.0
# Types of barscan.dask.
import os
from typing import Any, Iterable, List, Optional, Union

import dask.dataframe
import pandas

COLUMNS: List[str]

def scan_chunk(paths: List[str], options: dict) -> pandas.DataFrame: ...
def expand(paths: Union[str, os.PathLike, Iterable[Union[str, os.PathLike]]]) -> List[str]: ...
def scan_files(paths: Union[str, os.PathLike, Iterable[Union[str, os.PathLike]]], client: Optional[Any] = ...,
               chunk_size: int = ..., **options: Any) -> dask.dataframe.DataFrame: ...
