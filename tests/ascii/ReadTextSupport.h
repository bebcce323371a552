#pragma once

// What the reader tests share: a scene read from text into an empty scene, and its warnings.

#include <mayaascii/MayaAsciiReader.h>

#include <mayastub/Scene.h>

#include <string>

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

}  // namespace asciitest
