#pragma once

// What the reader tests share: a scene read from text into an empty scene, and its warnings.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MPlug.h>
#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <string>
#include <vector>

namespace asciitest {

inline mayaascii::ReadResult readText(const std::string& text) {
    mayastub::resetScene();
    return mayaascii::readMayaAsciiText(text, "test.ma");
}

// Every warning's text, one a line.
inline std::string warningsOf(const mayaascii::ReadResult& result) {
    std::string all;
    for (const auto& w : result.warnings) {
        all += w.text + "\n";
    }
    return all;
}

// "src -> dst" for every connection of the scene, in order.
inline std::vector<std::string> connectionList() {
    std::vector<std::string> out;
    for (const mayastub::Connection& c : mayastub::connections()) {
        out.push_back(std::string(c.source.name().asChar()) + " -> " +
                      c.destination.name().asChar());
    }
    return out;
}

}  // namespace asciitest
