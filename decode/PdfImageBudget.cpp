// SPDX-License-Identifier: Apache-2.0
// The PDF module's output device: Splash with each image checked against
// the page's image budget before poppler decodes or scales it.
#include "PdfImageBudget.h"

#include <GfxState.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace barcode_pdf {

namespace {

constexpr double kPointsPerInch = 72.0;

double BudgetDpi(double dpi) { return std::max(dpi, kImageBudgetFloorDpi); }

// The page's side in pixels at the budget's resolution, rounded as the
// renderer rounds it.
double BudgetSide(double points, double dpi) {
    return std::max(1.0, std::floor(points * BudgetDpi(dpi) / kPointsPerInch + 0.5));
}

std::string Pixels(double width, double height) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f x %.0f pixels", width, height);
    return text;
}

}  // namespace

double ImageBudget(double widthPoints, double heightPoints, double dpi) {
    return kImageBudgetPages * BudgetSide(widthPoints, dpi) * BudgetSide(heightPoints, dpi);
}

// poppler-cpp's page renderer sets up Splash the same way (grey bytes, rows
// padded to 4 bytes, top row first): pages render as they did through it.
BoundedOutputDev::BoundedOutputDev(SplashColorPtr paper, double widthPoints, double heightPoints, double dpi)
    : SplashOutputDev(splashModeMono8, 4, false, paper, true, splashThinLineDefault),
      budget_(ImageBudget(widthPoints, heightPoints, dpi)),
      pageSize_(Pixels(BudgetSide(widthPoints, dpi), BudgetSide(heightPoints, dpi)) + " at " +
                std::to_string(static_cast<int>(BudgetDpi(dpi))) + " dpi") {}

bool BoundedOutputDev::Abort(void* device) { return static_cast<BoundedOutputDev*>(device)->Refused(); }

bool BoundedOutputDev::Allowed(const GfxState* state, int width, int height) {
    if (Refused()) return false;
    const std::string limit = ", more than " + std::to_string(static_cast<int>(kImageBudgetPages)) +
                              " times the page's " + pageSize_;
    if (static_cast<double>(width) * height > budget_) {
        why_ = "an image in this page has " + Pixels(width, height) + limit;
        return false;
    }
    // Splash scales an image to the device size of its unit square before
    // clipping it to the page: the lengths of the matrix's two axes.
    const double* m = state->getCTM();
    const double across = std::hypot(m[0], m[1]), down = std::hypot(m[2], m[3]);
    if (!(across * down <= budget_)) {
        why_ = std::isfinite(across * down) ? "an image in this page is drawn over " + Pixels(across, down) + limit
                                            : "an image in this page is drawn at a size that is not finite";
        return false;
    }
    return true;
}

void BoundedOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                     bool interpolate, bool inlineImg) {
    if (Allowed(state, width, height))
        SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void BoundedOutputDev::setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                                bool invert, bool inlineImg, double* baseMatrix) {
    const bool allowed = Allowed(state, width, height);
    maskSkipped_.push_back(!allowed);
    if (allowed) SplashOutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg, baseMatrix);
}

void BoundedOutputDev::unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) {
    // Each unset closes the set before it; one that was skipped has nothing to undo.
    const bool skipped = !maskSkipped_.empty() && maskSkipped_.back();
    if (!maskSkipped_.empty()) maskSkipped_.pop_back();
    if (!skipped) SplashOutputDev::unsetSoftMaskFromImageMask(state, baseMatrix);
}

void BoundedOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 GfxImageColorMap* colorMap, bool interpolate, const int* maskColors, bool inlineImg) {
    if (Allowed(state, width, height))
        SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
}

void BoundedOutputDev::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                       GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                       int maskHeight, bool maskInvert, bool maskInterpolate) {
    if (Allowed(state, width, height) && Allowed(state, maskWidth, maskHeight))
        SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                         maskHeight, maskInvert, maskInterpolate);
}

void BoundedOutputDev::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                           GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                                           int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                                           bool maskInterpolate) {
    if (Allowed(state, width, height) && Allowed(state, maskWidth, maskHeight))
        SplashOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                             maskWidth, maskHeight, maskColorMap, maskInterpolate);
}

}  // namespace barcode_pdf
