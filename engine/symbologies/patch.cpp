// SPDX-License-Identifier: Apache-2.0
// Patch code decoder: four bars and three narrow spaces, two of the bars wide,
// classified against a module taken from the whole group; the six types carry
// only their name.
#include <cstdint>
#include <cstring>

#include "engine_internal.h"
#include "symbology/type_names.h"

namespace {

const float _patch_ratio = 2.5f;       // a wide element in modules
const float _patch_tollerance = 0.33f;  // allowed deviation per module
const int kPatchRuns = 7;              // bar, space, bar, space, bar, space, bar
const float kModulesPerGroup = 0.1f;   // two wide and five narrow elements: 10 modules

struct PatchType {
    int code;  // wide elements as bits, the first bar in bit 6
    const char* text;
};

// The bits of a pattern code in reverse order: the code the same seven runs
// give when the line is read from its other end.
int mirrored_code(int code) {
    int mirrored = 0;
    for (int j = 0; j < kPatchRuns; j++)
        if (code & (1 << j)) mirrored |= 1 << (kPatchRuns - 1 - j);
    return mirrored;
}

// True on a reversed line whose pass reads the same line forward as well.
bool forward_also_read(const tagKZ_BARCODE_STATE* s) {
    const uint16_t reversed_bits = KZ_DIR_ROWS_REVERSED | KZ_DIR_COLUMNS_REVERSED;
    return (s->line_direction & reversed_bits) != 0 && s->scan_forward != 0;
}

// The six patch types by their wide bars (W) and narrow bars (N), first bar first.
const PatchType patch_types[] = {
    {80, "Type I"},    // W W N N
    {65, "Type II"},   // W N N W
    {68, "Type III"},  // W N W N
    {20, "Type IV"},   // N W W N
    {5, "Type VI"},    // N N W W
    {17, "Type T"},    // N W N W
};
static_assert(sizeof patch_types / sizeof patch_types[0] == 6, "six patch types");

// Pattern code of the seven runs at index, or -1 when a run lies at or past
// length or is neither narrow nor wide. The wide test comes first: at small
// modules a narrow run can pass both.
int patch_char_check(void* hBarcode, const uint16_t* runs, uint32_t index, float iModuleSize, int length,
                     uint16_t start) {
    (void)hBarcode;
    (void)start;
    const float t = static_cast<float>(_patch_tollerance * iModuleSize + 1.0);
    int code = 0;
    int weight = 64;
    for (int j = 0; j < kPatchRuns; j++, weight >>= 1) {
        if (int64_t{index} + j >= length) return -1;
        const float x = runs[index + j];
        if (IsClose(x / _patch_ratio, iModuleSize, t))
            code += weight;
        else if (!IsClose(x, iModuleSize, t))
            return -1;
    }
    return code;
}

}  // namespace

extern "C" int _patch_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                        uint32_t index, uint32_t length, uint32_t quiet_size) {
    if (uint64_t{index} + kPatchRuns - 1 >= length) return 0;
    const uint16_t* r = runs + index;
    _kz_trace(hBarcode, "Start of Patch Code: %d %d %d %d %d %d %d\n", r[0], r[1], r[2], r[3], r[4], r[5], r[6]);

    uint32_t sum = 0;
    for (int j = 0; j < kPatchRuns; j++) sum += r[j];
    const float module = static_cast<float>(sum) * kModulesPerGroup;
    const int classify_length = length > INT32_MAX ? INT32_MAX : static_cast<int>(length);
    const int code = patch_char_check(hBarcode, runs, index, module, classify_length, 0);
    const PatchType* type = nullptr;
    for (const PatchType& p : patch_types)
        if (p.code == code) type = &p;
    if (type == nullptr) return 0;
    _kz_trace(hBarcode, "Patch: Found %s\n", type->text);

    if (uint64_t{index} + kPatchRuns < length && runs[index + kPatchRuns] < quiet_size) return 0;
    // Read from its other end, a group of type I, III, VI or T names another
    // type (VI, T, I, III). The forward read of the line names the type, so the
    // reversed read of such a group records nothing; it still ends the group.
    if (mirrored_code(code) != code && forward_also_read(kz_state(hBarcode)))
        return static_cast<int>(index + kPatchRuns);
    char text[KZ_TEXT_BUFFER];
    std::strcpy(text, type->text);
    _kz_add_bar_code(hBarcode, text, barcode::symbology::kPatchName, iRow, iPos, iPos + sum);
    return static_cast<int>(index + kPatchRuns);
}
