# SPDX-License-Identifier: Apache-2.0
# The manifest of an evaluation folder (one row per expected symbol, a row of
# symbology NONE for a file without one) and the text forms in which a reader
# may report each expected symbol.
import csv
import os
from dataclasses import dataclass, field

SYMBOLOGIES = ("CODABAR", "CODE128", "CODE39", "EAN13", "EAN8", "ITF", "UPCA", "UPCE", "CODE93", "DATABAR",
               "DATABAR_LIMITED", "DATABAR_EXPANDED", "PHARMACODE")
# EAN-13 and UPC-A with an add-on, expected as the main digits followed by the add-on's.
ADDON_SYMBOLOGIES = {"EAN13_ADDON": "EAN13", "UPCA_ADDON": "UPCA"}

# DataBar texts are GS1 element strings; a read may also give them without
# the GS after variable-length fields, or in the human-readable form with
# the AIs in parentheses: both are compared with those left out.
DATABAR_KINDS = {"DATABAR", "DATABAR_LIMITED", "DATABAR_EXPANDED"}


def gs1_plain(text):
    return text.replace("\x1d", "").replace("(", "").replace(")", "")

# The UPC/EAN types that may stand for one another: a UPC-A read as an EAN-13
# with a leading 0, a UPC-E reported in its expanded form, and so on.
UPC_EAN_FAMILY = {"EAN13", "UPCA", "UPCE"}

# Codabar start/stop letters and their alternative names (t n * e).
CODABAR_ALTERNATIVE = {"A": "T", "B": "N", "C": "*", "D": "E"}


@dataclass
class Symbol:
    symbology: str
    expected: str
    forms: frozenset
    # False for a symbol of a kind barscan does not read (more-dev's DataBar,
    # Code 93 ...): a read of it is no false read, but it is not counted.
    counted: bool = True
    # Texts that are on the page without being the symbol (an add-on
    # symbol's main digits alone): neither found nor false.
    partial: frozenset = frozenset()


@dataclass
class Page:
    file: str
    condition: str
    symbols: list = field(default_factory=list)  # empty for a file without a barcode

    @property
    def group(self):
        """The symbology the file is counted under in per-symbology tables."""
        return self.symbols[0].symbology if self.symbols else "NONE"


def upce_to_upca(upce8):
    """UPC-A expansion (12 digits) of an 8-digit UPC-E: number system, six digits, check."""
    ns, d, check = upce8[0], upce8[1:7], upce8[7]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return ns + body + check


def _codabar_forms(text):
    forms = {text, text.lower()}
    if len(text) >= 2 and text[0].upper() in CODABAR_ALTERNATIVE and text[-1].upper() in CODABAR_ALTERNATIVE:
        data = text[1:-1]
        forms.add(data)
        starts = _codabar_ends(text[0])
        stops = _codabar_ends(text[-1])
        forms.update(s + data + e for s in starts for e in stops)
    return forms


def _codabar_ends(letter):
    """A start or stop letter as the file gives it, in either case, or its alternative name."""
    up = letter.upper()
    alt = CODABAR_ALTERNATIVE[up]
    return {up, up.lower(), alt, alt.lower()}


def accepted_forms(symbology, expected):
    """Every text a correct read of the symbol may report."""
    if symbology == "EAN13":
        return {expected, expected[:12]}
    if symbology == "UPCA":
        return {expected, expected[:11], "0" + expected, "0" + expected[:11]}
    if symbology == "UPCE":
        upca = upce_to_upca(expected)
        forms = set()
        for full in (expected, upca, "0" + upca):
            forms.update({full, full[:-1]})
        return forms
    if symbology == "UPCA_ADDON":  # given in its EAN-13 form, with the leading 0
        return {expected, expected[1:]}
    if symbology == "CODABAR":
        return _codabar_forms(expected)
    if symbology in DATABAR_KINDS:
        return {expected, gs1_plain(expected)}
    return {expected}


# What barscan reads: the symbologies counted unless told otherwise.
COUNTED = frozenset(SYMBOLOGIES) | frozenset(ADDON_SYMBOLOGIES)


def type_compatible(expected_symbology, read_type):
    """Whether a read of read_type may count for a symbol of expected_symbology."""
    expected_symbology = ADDON_SYMBOLOGIES.get(expected_symbology, expected_symbology)
    if expected_symbology in UPC_EAN_FAMILY:
        return read_type in UPC_EAN_FAMILY
    return read_type == expected_symbology


def load(folder, path=None, counted=COUNTED):
    """Pages of the manifest (folder/manifest.tsv unless path is given), in file order.
    Symbols of symbologies outside counted are kept (reading them is no false read) but not counted."""
    path = path or os.path.join(folder, "manifest.tsv")
    pages = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            page = pages.setdefault(row["file"], Page(row["file"], row["condition"]))
            symbology = row["symbology"]
            if symbology == "NONE":
                continue
            page.symbols.append(_symbol(symbology, row["expected"], counted))
    return list(pages.values())


def _symbol(symbology, expected, counted):
    if symbology in SYMBOLOGIES:
        return Symbol(symbology, expected, frozenset(accepted_forms(symbology, expected)), symbology in counted)
    if symbology in ADDON_SYMBOLOGIES:
        # The main symbol in its EAN-13 form (13 digits), then the add-on's 2 or 5.
        body, addon = expected[:13], expected[13:]
        mains = accepted_forms("EAN13", body)
        if body.startswith("0"):
            mains |= accepted_forms("UPCA", body[1:])
        return Symbol(symbology, expected, frozenset(m + addon for m in mains), symbology in counted,
                      frozenset(mains))
    # Kinds read by no symbology above (counted only when asked for): the
    # text as given, with and without the GS characters of an element string.
    return Symbol(symbology, expected, frozenset({expected, expected.replace("\x1d", "")}), symbology in counted)


def match(page, read_type, text, taken):
    """Index of the expected symbol of page that the read (read_type, text) is, or None.
    Symbols already in taken are tried last, so that two reads of two equal symbols count twice."""
    candidates = [i for i, s in enumerate(page.symbols)
                  if (text in s.forms or (s.symbology in DATABAR_KINDS and gs1_plain(text) in s.forms))
                  and (not s.counted or type_compatible(s.symbology, read_type))]
    if not candidates:
        return None
    fresh = [i for i in candidates if i not in taken]
    return (fresh or candidates)[0]


def on_page(page, text):
    """Whether text is part of a symbol on the page without being one (an add-on symbol's main digits)."""
    return any(text in s.partial for s in page.symbols)
