// SPDX-License-Identifier: Apache-2.0
// The PDF module's output device: poppler's Splash renderer with a budget on
// each image, so that an image inside a page costs no more than a bounded
// number of the page's pixels.
#ifndef VANDREL_READER_CODECS_PDF_IMAGE_BUDGET_H
#define VANDREL_READER_CODECS_PDF_IMAGE_BUDGET_H

#include <SplashOutputDev.h>

#include <string>
#include <vector>

namespace barcode_pdf {

// The most pixels one image of a page may hold or be drawn over: this many
// times the page's pixels, at the rendering resolution or at
// kImageBudgetFloorDpi, whichever is higher.
constexpr double kImageBudgetPages = 16;
// Why 16 and 300 dpi: a scan of up to 1200 dpi filling its page (16 times
// the pixels of the page at 300 dpi) reads at any resolution, as it did
// before images were bounded; poppler's image drawing spends about 1 ns per
// pixel held or drawn, so the largest image allowed costs a few times the
// page and not the seconds of a 60000 x 60000 image.
constexpr double kImageBudgetFloorDpi = 300;

// Pixels one image of a page of widthPoints x heightPoints may hold or be
// drawn over at dpi.
double ImageBudget(double widthPoints, double heightPoints, double dpi);

// Renders like poppler's SplashOutputDev, but an image that holds more
// pixels (samples, or mask samples) than the budget, or whose drawing
// covers more device pixels than it, is not drawn: the device records why
// and Refused() tells the page's renderer to stop.
class BoundedOutputDev : public SplashOutputDev {
public:
    // For a page of widthPoints x heightPoints rendered at dpi.
    BoundedOutputDev(SplashColorPtr paper, double widthPoints, double heightPoints, double dpi);

    bool Refused() const { return !why_.empty(); }
    const std::string& Why() const { return why_; }
    // For displayPageSlice: stops the page once an image was refused.
    static bool Abort(void* device);

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                  bool inlineImg, double* baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

private:
    // True when an image of width x height samples drawn through the
    // state's matrix is within the budget; else records why.
    bool Allowed(const GfxState* state, int width, int height);

    double budget_;
    std::string pageSize_;  // "W x H pixels at D dpi", the page the budget is taken from
    std::string why_;
    std::vector<bool> maskSkipped_;  // per soft mask set from an image mask, whether it was skipped
};

}  // namespace barcode_pdf

#endif  // VANDREL_READER_CODECS_PDF_IMAGE_BUDGET_H
