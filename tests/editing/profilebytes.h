// Profile bytes compared as the records' contents: a record holds its
// run-time references (text chain, window, capture tool, device links,
// connector, segments, icon) as they were in memory, and the selection state
// of the moment; those words differ from one load to the next and are left
// out of the comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> WithoutRunTimeReferences(std::vector<uint8_t> bytes);
// "same", or the sizes and where the first difference lies.
std::string SameRecords(std::vector<uint8_t> a, std::vector<uint8_t> b);
