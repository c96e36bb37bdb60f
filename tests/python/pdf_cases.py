# SPDX-License-Identifier: Apache-2.0
# The PDF files of tests/data whose pages fail, shared by the package's and
# the Dask batches' tests.

# PDF pages that cannot be rendered, or not within their bounds: (file in
# tests/data, options, pages read, failed pages with a part of their errors).
PDF_PAGE_ERRORS = [
    ("pdf-page-too-large-to-render.pdf", {"max_pixels": 0}, [1, 3],
     [(2, "larger than the PDF renderer can draw")]),
    ("pdf-image-larger-than-page.pdf", {}, [1, 3],
     [(2, "an image in this page has 60000 x 60000 pixels, more than 16 times the page's"),
      (5, "an image in this page has 1201 x 1200 pixels")]),
    ("pdf-image-drawn-far-larger-than-page.pdf", {}, [],
     [(2, "an image in this page is drawn over 251 x 5114583 pixels"), (3, "the page cannot be read")]),
    ("pdf-slow-page.pdf", {"pdf_page_seconds": 1}, [1, 3],
     [(2, "rendering the page took longer than 1 s, and was stopped")]),
]
