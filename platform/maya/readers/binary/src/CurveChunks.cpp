// A curve shape's own data in a binary file (the NRBC chunk): the numbers a .ma file lists for
// it, in the same order, as big-endian words and doubles.

#include "AttributeChunks.h"

#include <mayastub/CurveData.h>

namespace mayabinary::detail {

bool decodeCurveChunk(std::string_view data, std::string& plug, mayastub::NurbsCurveData& out,
                      std::string& why) {
    Cursor c(data);
    plug = std::string(c.cstr());
    const uint8_t flags = c.u8();
    if ((flags & 0x08) != 0)
        c.u32();  // an element count, as setAttr -s gives it
    // degree, spans and form as words, the rational flag as one byte, the dimension, then the
    // knots and the vertices each after their count.
    std::vector<double> numbers;
    numbers.push_back(c.i32());
    numbers.push_back(c.i32());
    numbers.push_back(c.i32());
    numbers.push_back(c.u8());
    numbers.push_back(c.i32());
    const uint32_t knots = c.u32();
    if (!c.ok() || uint64_t(knots) * 8 > c.remaining()) {
        why = "the curve's knots run past the chunk";
        return false;
    }
    numbers.push_back(knots);
    for (uint32_t i = 0; i < knots; ++i)
        numbers.push_back(c.f64());
    const uint32_t cvs = c.u32();
    const uint64_t per = uint64_t(numbers[4] == 2 ? 2 : 3) + (numbers[3] != 0 ? 1 : 0);
    if (!c.ok() || uint64_t(cvs) * per * 8 != c.remaining()) {
        why = "the curve's control vertices do not fill the chunk";
        return false;
    }
    numbers.push_back(cvs);
    for (uint64_t i = 0; i < uint64_t(cvs) * per; ++i)
        numbers.push_back(c.f64());
    return mayastub::curveDataFromNumbers(numbers, out, why);
}

}  // namespace mayabinary::detail
