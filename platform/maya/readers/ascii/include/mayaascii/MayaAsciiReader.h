#pragma once

// Reads the subset of Maya ASCII (.ma) that Maya itself writes into the stand-in scene graph of
// the OpenMaya stand-in (mayastub). Nothing in a file is ever executed: no MEL is evaluated and no
// script node is run. readMayaAsciiFile follows file references (opened for reading only);
// readMayaAsciiText never opens a file.
//
// The reader adds to whatever scene is current; it resets nothing. A caller that wants a scene
// made of the file alone calls mayastub::resetScene() first.

#include <mayareaders/ReadResult.h>

#include <string>
#include <string_view>

namespace mayaascii {

namespace detail {
class ReferenceSession;
}

// Reads a file in binary mode, in fixed-size pieces: memory use does not grow with the data that
// nothing keeps (vertex positions, UVs, face lists).
ReadResult readMayaAsciiFile(const std::string& path);
ReadResult readMayaAsciiFile(const std::string& path, const ReadOptions& options);

// Reads a scene held in memory; nameForMessages stands for the file name in every message.
ReadResult readMayaAsciiText(std::string_view text, const std::string& nameForMessages);

// Lets a session another reader opened read the Maya ASCII files it references and replay the
// edits it stores (edits are statements in Maya ASCII's language, whatever the file's format).
void attachAsciiReader(detail::ReferenceSession& session);

}  // namespace mayaascii
