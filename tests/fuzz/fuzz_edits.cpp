// A reference node's stored edits against any bytes: the binary reader's decoder of a REFE value
// returns, and whatever records it hands over the edits applier replays onto a referenced file's
// nodes without a crash or a hang, and with at most one summing-up message.

#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/Scene.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "ReferenceChunks.h"
#include "ReferenceEdits.h"
#include "References.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mayaascii::detail;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<RawToken> tokens;
    std::string why;
    const bool whole = mayabinary::detail::decodeReferenceEdits(bytes, tokens, why);
    FUZZ_CHECK(whole || !why.empty(), "a value not read whole says why");

    // The referenced file's nodes and its reference node, as a shot would have them.
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayastub::createNode("transform", "a:n");
    mayastub::createNode("transform", "a:g");
    mayastub::createNode("reference", "aRN");
    mayaascii::ReadOptions options;
    ReferenceSession session(options);
    mayaascii::attachAsciiReader(session);
    FileScope scene(session, "shot.ma");
    ScopeNotes notes;
    applyReferenceEdits(tokens, 1, "aRN", scene, notes);
    FUZZ_CHECK(notes.own.size() <= 1, "edits that cannot be applied are summed up once");
    return 0;
}
