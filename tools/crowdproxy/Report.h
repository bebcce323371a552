// Formatting shared by translate and inspect: numbers, parameter items, block file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProceduralParameterBlock.h"

namespace crowdproxy {

using Json = nlohmann::ordered_json;

// 9 significant digits read back as the same 32-bit float; "nan", "inf", "-inf" otherwise.
std::string formatFloat(float value);
Json jsonFloat(float value);
Json jsonFloats(const float* values, size_t count);

// Items keyed by field name in block order, as the JSON report carries them.
Json paramsToJson(const std::vector<mvk::redshiftplugin::BlockItem>& items);

// One line's worth of an item's value for the annotated listing.
std::string itemValueText(const mvk::redshiftplugin::BlockItem& item);

// "<index>_<node with every byte outside [A-Za-z0-9_.-] replaced by _>.block": never a path.
std::string blockFileName(uint64_t index, const std::string& nodeName);

// Text safe to print: control bytes shown as \xNN, everything else as is.
std::string quoted(const std::string& text);

// Serialises without throwing on byte strings that are not UTF-8 (those bytes become U+FFFD).
std::string dumpJson(const Json& json);

}  // namespace crowdproxy
