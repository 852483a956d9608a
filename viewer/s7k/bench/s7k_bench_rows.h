// List rows of every record (or of the first `limit`), as the 7k view builds them.
#pragma once

#include <cstddef>
#include <vector>

#include "s7k_handler.h"
#include "s7k_list.h"

namespace daskel {

inline size_t benchBuildRows(const C7kHandler& handler, size_t limit = static_cast<size_t>(-1)) {
    std::vector<C7kRowTexts> rows;
    const auto& records = handler.records();
    const size_t n = records.size() < limit ? records.size() : limit;
    rows.reserve(n);
    for (size_t i = 0; i < n; ++i) rows.push_back(Make7kRowTexts(records[i]));
    return rows.size();
}

}  // namespace daskel
