#pragma once

// A setAttr's value tokens as the graph holds them.

#include <mayastub/Scene.h>

#include <string>
#include <vector>

#include "Arguments.h"

namespace mayaascii::detail {

// stringArray and componentList values are kept; past this many items they are not.
constexpr size_t kMaxArrayItems = 1u << 20;

// The value of type (as -type names it; "" for an untyped list) the tokens give. False with why
// when they do not make one; false with why empty for forms that are read but not kept.
bool buildValue(const std::string& type, const ItemList& values, mayastub::Value& out,
                std::string& why);

// The -type names buildValue makes values of.
bool isValueTypeKept(const std::string& type);

}  // namespace mayaascii::detail
