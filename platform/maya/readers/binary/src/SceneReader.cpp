// Reads a Maya scene of either format, told apart by its first bytes.

#include <mayabinary/MayaSceneReader.h>

#include <utility>

#include "ReaderEntry.h"
#include "References.h"

namespace mayabinary {

namespace {

using detail::readBinaryFile;
using mayaascii::detail::FileScope;

mayaascii::ReadResult asAsciiResult(ReadResult read, const std::string& path) {
    mayaascii::ReadResult out;
    out.ok = read.ok;
    out.error = std::move(read.error);
    for (Diagnostic& warning : read.warnings) {
        mayaascii::Diagnostic d;
        d.line = warning.line;
        d.text = std::move(warning.text);
        d.file = warning.file.empty() ? path : std::move(warning.file);
        d.info = warning.info;
        out.warnings.push_back(std::move(d));
    }
    return out;
}

}  // namespace

mayaascii::ReadResult readMayaScene(const std::string& path, const mayaascii::ReadOptions& given,
                                    const NodeTypeTable& plugInTypes, const TypeGuesses& guesses) {
    mayaascii::ReadOptions options = given;
    options.readBinary = [plugInTypes, guesses](const std::string& file, const std::string* bytes,
                                                FileScope& scope) {
        return asAsciiResult(readBinaryFile(file, plugInTypes, &scope, guesses, bytes), file);
    };
    if (!mayaascii::detail::startsLikeBinary(path))
        return mayaascii::readMayaAsciiFile(path, options);

    mayaascii::detail::ReferenceSession session(options);
    mayaascii::attachAsciiReader(session);
    session.openScene(path);
    const mayaascii::detail::ReadingMark mark(session.readingShown);
    FileScope scope(session, path);
    mayaascii::ReadResult result = asAsciiResult(
        readBinaryFile(path, plugInTypes, options.followReferences ? &scope : nullptr, guesses),
        path);
    session.closeScene(result);
    return result;
}

}  // namespace mayabinary
