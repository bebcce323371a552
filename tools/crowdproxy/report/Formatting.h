// Formatting shared by translate and inspect: numbers, parameter items, block file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ProceduralParameterBlock.h"

namespace crowdproxy {

// 9 significant digits read back as the same 32-bit float; "nan", "inf", "-inf" otherwise.
std::string formatFloat(float value);

class JsonWriter;

// Items keyed by field name in block order, as the JSON reports carry them.
void writeParams(JsonWriter& json, const std::vector<mvk::redshiftplugin::BlockItem>& items);

// One line's worth of an item's value for the annotated listing.
std::string itemValueText(const mvk::redshiftplugin::BlockItem& item);

// "<prefix><index>_<node with every byte outside [A-Za-z0-9_.-] replaced by _>.block": never a
// path. A name longer than kMaxBlockFileNameBytes, prefix (a frame, "12_") included, keeps its
// start and ends in '-', 16 hex digits of the FNV-1a hash of the full DAG path and ".block",
// that many bytes in all.
constexpr size_t kMaxBlockFileNameBytes = 200;
std::string blockFileName(uint64_t index, std::string_view nodeName,
                          std::string_view prefix = std::string_view());

// Text safe to print: control bytes shown as \xNN, everything else as is.
std::string quoted(const std::string& text);

}  // namespace crowdproxy
