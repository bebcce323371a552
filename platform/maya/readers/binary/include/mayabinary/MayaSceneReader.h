#pragma once

// Reads a Maya scene of either format, told by its first bytes, and follows its file references
// of either format the way the Maya ASCII reader follows them: the same path resolver, names in
// the references' namespaces, unloaded and missing references, cycles, reference edits and the
// list of files read. Referenced files are only ever opened for reading.

#include <mayaascii/MayaAsciiReader.h>
#include <mayabinary/MayaBinaryReader.h>

#include <string>

namespace mayabinary {

// options.readBinary is set here; plugInTypes names the plug-in nodes of every .mb file read, and
// guesses tell the ids it does not name.
mayaascii::ReadResult readMayaScene(const std::string& path, const mayaascii::ReadOptions& options,
                                    const NodeTypeTable& plugInTypes = {},
                                    const TypeGuesses& guesses = {});

}  // namespace mayabinary
