/*
 * Zeroes the words of profile records that hold run-time references, so two profiles compare by
 * content. It then reports the first byte where two such profiles still differ.
 */
#include "profilebytes.h"

#include <algorithm>

#include "persist.h"
#include "testsupport.h"

std::vector<uint8_t> WithoutRunTimeReferences(std::vector<uint8_t> bytes)
{
    static const size_t kCanvasWords[] = {56, 124, 132, 136, 208, 212, 216, 220, 224, 228, 260};
    auto clear = [&](const testsupport::RecordHead& r, size_t offset) {
        // A word is cleared only when all four bytes lie inside the record, so a short record is
        // never written past.
        if (offset + 4 <= size_t(r.size)) std::fill_n(bytes.begin() + long(r.at + offset), 4, 0);
    };
    for (const testsupport::RecordHead& r : testsupport::ProfileRecords(bytes)) {
        bool connector = r.type == TypeId::MimicIOConn || r.type == TypeId::MimicDataConn ||
                         r.type == TypeId::MimicNConn || r.type == TypeId::MimicXConn;
        if (connector)
            for (size_t offset : {64, 68, 72}) clear(r, offset);
        // A text's chain link and the rectangle of its last drawing.
        if (r.type == TypeId::APOText)
            for (size_t offset : {56, 72, 76, 80, 84}) clear(r, offset);
        if ((uint32_t(r.type) >> 24) == 2)
            for (size_t offset : kCanvasWords) clear(r, offset);
    }
    return bytes;
}

std::string SameRecords(std::vector<uint8_t> a, std::vector<uint8_t> b)
{
    a = WithoutRunTimeReferences(a);
    b = WithoutRunTimeReferences(b);
    if (a == b) return "same";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string where;
    for (const testsupport::RecordHead& r : testsupport::ProfileRecords(a))
        if (i >= r.at && i < r.at + size_t(r.size))
            where = " in the record of type " + std::to_string(r.type) + " at offset " + std::to_string(i - r.at);
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i) + where;
}

