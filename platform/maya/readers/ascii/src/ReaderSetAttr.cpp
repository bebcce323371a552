// The .ma reader's setAttr: values in internal units, element ranges, geometry passed over.

#include "Reader.h"

// Maya stand-in
#include <maya/MString.h>
#include <mayareaders/SceneEdits.h>

// reader
#include "ElementRanges.h"
#include "GeometryData.h"
#include "Values.h"

#include <optional>

namespace mayaascii::detail {

Value Reader::inInternalUnits(const MObject& node, const std::string& plugPath,
                              const Value& value) {
    if (linearFactor_ == 1.0 && angularFactor_ == 1.0) {
        return value;
    }
    switch (value.type()) {
        case AttrType::kDouble:
        case AttrType::kFloat:
        case AttrType::kDouble2:
        case AttrType::kDouble3:
        case AttrType::kFloat3:
            break;
        default:
            return value;  // no unit to convert: spare the look-up
    }
    UnitKind kind = UnitKind::kNone;
    mayastub::AttrInfo info;
    if (mayastub::attributeInfo(node, shapeOf(plugPath).leaf, info)) {
        if (info.dynamic) {
            if (dynamicUnits_.empty()) {
                return value;  // no added attribute of this file holds a distance or an angle
            }
            auto it = dynamicUnits_.find(mayastub::nodeName(node) + "." + info.longName);
            if (it == dynamicUnits_.end() && !info.parent.empty()) {
                it = dynamicUnits_.find(mayastub::nodeName(node) + "." + info.parent);
            }
            if (it != dynamicUnits_.end()) {
                kind = it->second;
            }
        } else {
            kind = builtInUnitKind(mayastub::nodeType(node), info.longName);
        }
    }
    const double factor = kind == UnitKind::kLinear    ? linearFactor_
                          : kind == UnitKind::kAngular ? angularFactor_
                                                       : 1.0;
    if (factor == 1.0) {
        return value;
    }
    switch (value.type()) {
        case AttrType::kDouble:
        case AttrType::kFloat:
            return Value(value.asDouble() * factor);
        case AttrType::kDouble2:
            return Value(
                mayastub::Double2{value.component(0) * factor, value.component(1) * factor});
        case AttrType::kDouble3:
        case AttrType::kFloat3: {
            const mayastub::Double3 v = value.asDouble3();
            return Value(mayastub::Double3{v[0] * factor, v[1] * factor, v[2] * factor});
        }
        default:
            return value;
    }
}

void Reader::setValue(const MObject& node, const std::string& nodeRef, const std::string& plugPath,
                      const std::string& type, const ItemList& values) {
    const bool byPath = !nodeRef.empty();
    auto label = [&]() { return byPath ? nodeRef : mayastub::nodeName(node); };
    Value value;
    std::string why;
    if (!buildValue(type, values, value, why)) {
        if (!why.empty()) {  // empty: a form that is read but deliberately not kept
            warn("setAttr " + label() + "." + plugPath + ": " + why);
        }
        return;
    }
    tally_->addValue(value);
    // A plug named through a DAG path ("|b|s.iog") means that path's instance.
    auto store = [&](const Value& v) {
        return byPath ? mayastub::setAttr(nodeRef + "." + plugPath, v)
                      : mayastub::setAttr(node, plugPath, v);
    };
    MStatus status = store(inInternalUnits(node, plugPath, value));
    if (status) {
        return;
    }
    const Created created = createMissingAttributes(node, plugPath, value.type(), false);
    if (created == Created::kFailed) {
        warn("setAttr: " + label() + " has no attribute '" + plugPath + "'");
        return;
    }
    if (created == Created::kCreated) {
        status = store(value);
    }
    if (!status) {
        warn("setAttr " + label() + "." + plugPath + " failed: " + statusText(status));
    }
}

bool Reader::doSetAttr() {
    std::string type;
    std::string plugPath;
    std::string nodeRef;  // the node as the plug names it; empty for the current node
    // No MObject is made or copied for the current node: each one counts itself, and this is
    // the reader's busiest path.
    const MObject* node = nullptr;
    std::optional<MObject> named;
    bool havePlug = false;
    bool keptRange = false;  // an element range of numbers the graph keeps
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        if (token.kind == TokenKind::End) {
            if (!havePlug) {
                warn("setAttr needs a plug");
            }
            return true;  // flags only: sizes, locks, keyable state
        }
        if (token.kind == TokenKind::Flag) {
            const FlagDef* def = findFlag(*setAttrSpec_, token.text);
            if (def == nullptr) {
                // Only a flag followed by another flag or the end is plainly without values.
                const std::string flag(token.text);
                const int line = token.line;
                const Token& after = lexer_.next();
                const bool alone = after.kind == TokenKind::Flag || after.kind == TokenKind::End;
                lexer_.unget();
                warnUnknownFlag("setAttr", flag, line, !alone);
                if (!alone) {
                    return skipRest();
                }
                continue;
            }
            if (def->arity == 0) {
                continue;
            }
            const bool isType = def->shortName == "typ";
            const Token& argument = lexer_.next();
            if (argument.kind == TokenKind::EndOfFile || argument.kind == TokenKind::Error) {
                return lexerFailure();
            }
            if (argument.kind == TokenKind::End) {
                return true;
            }
            if (isType) {
                type = argument.text;
            }
            continue;
        }
        if (havePlug || (token.kind != TokenKind::String && token.kind != TokenKind::Word)) {
            if (!havePlug) {
                warn("setAttr needs a plug, not '" + std::string(token.text) + "'");
                return skipRest();
            }
            lexer_.unget();
            break;
        }
        havePlug = true;
        const std::string_view plug = token.text;
        if (!plug.empty() && plug[0] == '.') {
            if (current_.isNull()) {
                warn("setAttr " + std::string(plug) + " with no current node");
                return skipRest();
            }
            if (currentForeign_) {
                return skipRest();  // a referenced file never changes the scene's own nodes
            }
            // Per-vertex data comes in tens of thousands of statements: pass it over before
            // anything is copied.
            const std::string_view path = plug.substr(1);
            if (isGeometryNode(current_) && isGeometryDataPlug(path) &&
                !isCurveDataPlug(current_, path)) {
                return skipRest();
            }
            node = &current_;
            plugPath.assign(path.data(), path.size());
        } else {
            std::string why;
            if (!splitPlug(plug, nodeRef, plugPath)) {
                warn("setAttr: '" + std::string(plug) + "' is not a plug");
                return skipRest();
            }
            if (foreign(nodeRef)) {
                return skipRest();
            }
            nodeRef = scened(nodeRef);
            named.emplace(resolveNode(nodeRef, why));
            node = &*named;
            if (node->isNull()) {
                warn("setAttr " + std::string(plug) + ": " + why);
                return skipRest();
            }
        }
        // Bulk data is passed over unseen, before even its type is read.
        const bool range = plugPath.find(':') != std::string::npos;
        keptRange = range && keepsElementRange(*node, plugPath);
        if ((range && !keptRange) || plugPath.empty() ||
            (isGeometryNode(*node) && isGeometryDataPlug(plugPath) &&
             !isCurveDataPlug(*node, plugPath))) {
            return skipRest();
        }
    }
    if (havePlug && isCurveDataPlug(*node, plugPath)) {
        if (type == "nurbsCurve") {
            return keepCurve(*node, nodeRef, plugPath);
        }
        return skipRest();
    }
    if (type == "dataReferenceEdits" && scope_ != nullptr && !scope_->replaying &&
        (plugPath == "ed" || plugPath == "edits")) {
        return keepEdits(*node);
    }
    if (!type.empty() && isBulkDataType(type)) {
        return skipRest();
    }
    const bool isArray = type == "stringArray" || type == "componentList";
    const size_t limit = isArray || keptRange ? kMaxArrayItems : kMaxUntypedNumbers;
    ItemList& values = values_;
    values.clear();
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::End) {
            break;
        }
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        if (token.kind == TokenKind::LParen) {
            lexer_.unget();
            ItemList& rest = joined_;
            rest.clear();
            if (!collect(rest)) {
                return false;
            }
            if (abandoned_) {
                return true;
            }
            for (const Item& item : rest) {
                values.add(item);
            }
            break;
        }
        if (values.size() == limit) {
            // Longer than anything the graph keeps; a type the reader does not know is said so
            // however long its value.
            // Bulk values past the short limit are common: the plug's name is made only for a
            // warning.
            const bool unknownType = !type.empty() && !isValueTypeKept(type);
            if (unknownType || isArray || keptRange) {
                const std::string plug =
                    (nodeRef.empty() ? mayastub::nodeName(*node) : nodeRef) + "." + plugPath;
                warn("setAttr " + plug + ": " +
                     (unknownType ? "values of type '" + type + "' are not kept"
                                  : "more than " + std::to_string(limit) + " values; not kept"));
            }
            return skipRest();
        }
        values.add(token);
    }
    if (keptRange) {
        setRange(*node, plugPath, values);
        return true;
    }
    setValue(*node, nodeRef, plugPath, type, values);
    return true;
}

void Reader::setRange(const MObject& node, const std::string& plugPath, const ItemList& values) {
    tally_->addMemory(64 + 32 * uint64_t(values.size()));
    std::vector<double> numbers;
    numbers.reserve(values.size());
    for (const Item& item : values) {
        if (item.kind == TokenKind::Number) {
            numbers.push_back(item.number);
        } else if (item.text == "yes" || item.text == "true" || item.text == "on") {
            numbers.push_back(1.0);
        } else if (item.text == "no" || item.text == "false" || item.text == "off") {
            numbers.push_back(0.0);
        } else {
            warn("setAttr " + mayastub::nodeName(node) + "." + plugPath +
                 ": a number is needed, not '" + std::string(item.text) + "'");
            return;
        }
    }
    const std::string why = setElementRange(node, plugPath, std::move(numbers), linearFactor_,
                                            angularFactor_, keyTimeFactor_);
    if (!why.empty()) {
        warn("setAttr " + mayastub::nodeName(node) + "." + plugPath + ": " + why);
    }
}

bool Reader::isGeometryNode(const MObject& node) {
    if (node != geometryCheckNode_) {
        geometryCheckNode_ = node;
        geometryCheckResult_ = isGeometryNodeType(mayastub::nodeType(node));
    }
    return geometryCheckResult_;
}

bool Reader::isCurveDataPlug(const MObject& node, std::string_view plugPath) {
    return (plugPath == "cc" || plugPath == "cached") && mayastub::nodeType(node) == "nurbsCurve";
}

bool Reader::keepCurve(const MObject& node, const std::string& nodeRef,
                       const std::string& plugPath) {
    // Far more vertices than any curve drawn by hand or built by a tool.
    constexpr size_t kMaxCurveNumbers = size_t(1) << 20;
    const std::string label =
        (nodeRef.empty() ? mayastub::nodeName(node) : nodeRef) + "." + plugPath;
    std::vector<double> numbers;
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::End) {
            break;
        }
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        double v = 0.0;
        if (token.kind == TokenKind::Number) {
            v = token.number;
        } else if (token.text == "yes" || token.text == "no") {
            v = token.text == "yes" ? 1.0 : 0.0;
        } else {
            warn("setAttr " + label + ": a curve's data holds numbers, not '" +
                 std::string(token.text) + "'");
            return skipRest();
        }
        if (numbers.size() == kMaxCurveNumbers) {
            warn("setAttr " + label + ": curve data of more than " +
                 std::to_string(kMaxCurveNumbers) + " numbers is not kept");
            return skipRest();
        }
        numbers.push_back(v);
    }
    // Kept until the file is read, whether or not something evaluates the curve in the end.
    tally_->addMemory(64 + 8 * uint64_t(numbers.size()));
    if (tally_->stopped()) {
        return lexerFailure();
    }
    mayastub::NurbsCurveData curve;
    std::string why;
    if (!mayastub::curveDataFromNumbers(numbers, curve, why)) {
        warn("setAttr " + label + ": not a curve: " + why);
        return true;
    }
    // Vertices are in the file's linear unit; a curve on a surface holds the surface's u and v.
    if (linearFactor_ != 1.0 && curve.dimension == 3) {
        for (std::array<double, 4>& cv : curve.cvs) {
            for (int c = 0; c < 3; ++c) {
                cv[size_t(c)] *= linearFactor_;
            }
        }
    }
    const MStatus status = nodeRef.empty()
                               ? mayastub::setAttr(node, plugPath, Value(curve))
                               : mayastub::setAttr(nodeRef + "." + plugPath, Value(curve));
    if (!status) {
        warn("setAttr " + label + " failed: " + statusText(status));
    }
    return true;
}

// A reference node's edits are kept whole for the edits applier, however many there are.
bool Reader::keepEdits(const MObject& node) {
    std::vector<RawToken> tokens;
    size_t bytes = 0;
    size_t charged = 0;
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::End) {
            break;
        }
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        if (token.kind == TokenKind::LParen || token.kind == TokenKind::RParen) {
            continue;  // a long string Maya split into ( "a" + "b" ): joined below
        }
        if (token.kind == TokenKind::Plus && !tokens.empty()) {
            const Token& next = lexer_.next();
            if (next.kind != TokenKind::String) {
                lexer_.unget();
                continue;
            }
            tokens.back().text += next.text;
            bytes += next.text.size();
            continue;
        }
        bytes += token.text.size() + sizeof(RawToken);
        if (bytes > kMaxEditBytes) {
            warn("reference edits longer than 256 MiB are not kept");
            return skipRest();
        }
        // Counted as they grow, so that the shot's memory budget stops them in time.
        if (bytes - charged >= (size_t(1) << 20)) {
            tally_->addMemory(bytes - charged);
            charged = bytes;
            if (tally_->stopped()) {
                return lexerFailure();
            }
        }
        tokens.push_back(RawToken{token.kind, std::string(token.text), token.number, token.line});
    }
    tally_->addMemory(bytes - charged);
    scope_->storeEdits(mayastub::nodeName(node), std::move(tokens), statementLine_);
    return true;
}

}  // namespace mayaascii::detail
