// SPDX-License-Identifier: Apache-2.0
// The two-step decoders' entry points: dispatch by family to the frame and
// finishing steps of EAN/UPC, Code 128, Code 93 and DataBar, and frames combined across lines.
#include "symbol_frames.h"

#include <map>

namespace barcode {
namespace grey {

bool FindFrame(Family family, const ElementLine& line, size_t start, SymbolRead* frame) {
    if (family == Family::kCode128) return FindCode128Frame(line, start, frame);
    if (family == Family::kCode93) return FindCode93Frame(line, start, frame);
    if (family == Family::kDataBar) return FindDataBarFrame(line, start, frame);
    if (family == Family::kDataBarExpanded) return FindDataBarExpandedFrame(line, start, frame);
    return FindEanFrame(family, line, start, frame);
}

bool FinishSymbol(Family family, const std::vector<CharRead>& chars, const DecodeOptions& options,
                  SymbolRead* read) {
    if (family == Family::kCode128) return FinishCode128(chars, options, read);
    if (family == Family::kCode93) return FinishCode93(chars, options, read);
    if (family == Family::kDataBar) return FinishDataBar(chars, read);
    if (family == Family::kDataBarExpanded) return FinishDataBarExpanded(chars, read);
    return FinishEan(family, chars, options, read);
}

bool CombineCharacters(const std::vector<const std::vector<CharRead>*>& frames, std::vector<CharRead>* combined) {
    if (frames.empty()) return false;
    const size_t size = frames.front()->size();
    combined->assign(size, CharRead());
    for (size_t i = 0; i < size; ++i) {
        std::map<int32_t, float> weight;
        for (const std::vector<CharRead>* f : frames) {
            const CharRead& c = (*f)[i];
            if (c.value >= 0) weight[c.value] += 0.05f + c.confidence;
        }
        float best = 0.0f;
        for (const auto& w : weight)
            if (w.second > best) {
                best = w.second;
                (*combined)[i].value = w.first;
            }
        if ((*combined)[i].value < 0) return false;
    }
    return true;
}

bool Contradicts(const std::vector<CharRead>& frame, const std::vector<CharRead>& combined) {
    for (size_t i = 0; i < frame.size() && i < combined.size(); ++i)
        if (frame[i].value >= 0 && frame[i].value != combined[i].value) return true;
    return false;
}

bool DecodeFamily(Family family, const ElementLine& line, size_t start, const DecodeOptions& options,
                  SymbolRead* read) {
    SymbolRead frame;
    if (!FindFrame(family, line, start, &frame)) return false;
    for (const CharRead& c : frame.chars)
        if (c.value < 0) return false;
    if (!FinishSymbol(family, frame.chars, options, &frame)) return false;
    *read = frame;
    return true;
}

}  // namespace grey
}  // namespace barcode
