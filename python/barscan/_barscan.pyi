# SPDX-License-Identifier: Apache-2.0
# Types of the compiled part of barscan.
import enum
from typing import Any, Iterable, List, Literal, Optional, Tuple, TypedDict, Union

from typing_extensions import Unpack

import numpy as np

from ._results import PageError as PageError, Results as Results

__version__: str

class ReadError(RuntimeError): ...

class Symbology(enum.IntEnum):
    CODE39: int
    CODE128: int
    CODE25: int
    CODE25NI: int
    EAN8: int
    EAN13: int
    UPCA: int
    UPCE: int
    CODABAR: int
    PATCH: int
    CODE93: int
    DATABAR: int
    DATABAR_LIMITED: int
    DATABAR_EXPANDED: int
    CODE25_INDUSTRIAL: int
    CODE25_IATA: int
    CODE32: int
    TELEPEN: int
    CODE11: int
    MSI: int
    PLESSEY: int
    PHARMACODE: int
    UNKNOWN: int
    @property
    def name(self) -> str: ...

class Direction(enum.IntEnum):
    LEFT_TO_RIGHT: int
    TOP_TO_BOTTOM: int
    RIGHT_TO_LEFT: int
    BOTTOM_TO_TOP: int
    UNKNOWN: int
    @property
    def name(self) -> str: ...

class PixelFormat(enum.IntEnum):
    GREY8: int
    RGB24: int
    BGR24: int
    RGBA32: int
    BGRA32: int
    BITS1_SET_BLACK: int
    BITS1_SET_WHITE: int

class Barcode:
    @property
    def symbology(self) -> Symbology: ...
    @property
    def type(self) -> str: ...
    @property
    def text(self) -> str: ...
    @property
    def raw(self) -> bytes: ...
    @property
    def identifier(self) -> str: ...
    @property
    def gs1(self) -> str: ...
    @property
    def msi_check(self) -> Optional[Literal["mod10", "mod10mod10", "mod11", "mod11mod10"]]: ...
    @property
    def rect(self) -> Tuple[int, int, int, int]: ...
    @property
    def x(self) -> int: ...
    @property
    def y(self) -> int: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def direction(self) -> Direction: ...
    @property
    def direction_name(self) -> str: ...
    @property
    def page(self) -> int: ...
    @property
    def lines(self) -> int: ...
    @property
    def engine_lines(self) -> int: ...
    @property
    def grey_lines(self) -> int: ...
    @property
    def readers(self) -> Tuple[str, ...]: ...
    @property
    def addon(self) -> str: ...
    # Equal when every field is; hashable and picklable.
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

# The keyword options of every read function (see option_names()), typed so
# that a misspelt option or a value of the wrong type is a type error (mypy
# before 1.7 needs --enable-incomplete-feature=Unpack for them).
_Names = Union[str, Iterable[Union[str, Symbology]]]

class Options(TypedDict, total=False):
    symbologies: _Names
    try_harder: bool
    multiple: bool
    show_check_digit: bool
    upce_as_ean13: bool
    code39_need_start_stop: bool
    code39_full_ascii: bool
    codabar_as_printed: bool
    allow_duplicates: bool
    min_length: int
    max_length: int
    line_jump: int
    min_occurrence: int
    pref_occurrence: int
    skew_tolerance: int
    quiet_zone: int
    color_threshold: int
    noise_reduction: int
    despeckle: bool
    oversampling: bool
    directions: Union[str, Iterable[Union[str, Direction]]]
    scan_rect: Optional[Tuple[int, int, int, int]]
    scan_rect_percent: Optional[Tuple[float, float, float, float]]
    page: int
    max_pixels: int
    pdf_dpi: int
    addon: Literal["ignore", "read", "require"]
    msi_check: Literal["any", "mod10", "mod10mod10", "mod11", "mod11mod10"]
    max_file_bytes: int
    pdf_page_seconds: int

def read_pixels(pixels: np.ndarray, format: PixelFormat, width: int = 0, dpi: int = 96,
                **options: Unpack[Options]) -> Results: ...
def read_file(path: str, **options: Unpack[Options]) -> Results: ...
def read_memory(data: bytes, **options: Unpack[Options]) -> Results: ...
def _read_file_pages(path: str, **options: Any) -> Tuple[Results, int]: ...
def check_options(**options: Unpack[Options]) -> None: ...
def option_names() -> List[str]: ...
_DEFAULT_MAX_FILE_BYTES: int
