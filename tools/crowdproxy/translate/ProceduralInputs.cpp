// The files each procedural will read, as its block names them and --map and the search
// folders resolve them.

#include "ProceduralInputs.h"

#include <mayareaders/PathResolver.h>

#include <mvkCore/Character.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ProceduralParameterBlock.h"
#include "ProxyRenderParams.h"

namespace crowdproxy {

namespace {

// A ';'-separated list as the crowd core reads characterFiles: blank entries and surrounding
// white space left out.
std::vector<std::string> listed(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string part = text.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t\r\n\f\v");
        if (first != std::string::npos) {
            parts.push_back(part.substr(first, part.find_last_not_of(" \t\r\n\f\v") - first + 1));
        }
        start = end + 1;
    }
    return parts;
}

void add(std::vector<ProxyInput>& inputs, ProxyInput::Kind kind, const std::string& written) {
    const bool folder = kind == ProxyInput::kCacheFolder;
    ProxyInput input;
    input.kind = kind;
    input.written = written;
    // Named as the report's "resolved" files are.
    input.path = mayaascii::absolutePath(mvk::resolveCrowdPath(written, folder));
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::u8path(input.path);
    input.exists = folder ? std::filesystem::is_directory(path, ec)
                          : std::filesystem::is_regular_file(path, ec);
    inputs.push_back(std::move(input));
}

}  // namespace

std::vector<ProxyInput> proceduralInputs(const CrowdProcedural& procedural) {
    std::vector<ProxyInput> inputs;
    if (!procedural.blockRead() || procedural.block() == nullptr) {
        return inputs;
    }
    // The procedural checked this block when it was made: the trusting reader suffices.
    mvk::redshiftplugin::ProxyRenderParams params;
    mvk::redshiftplugin::deserializeProxyRenderParams(params, procedural.block());
    for (const std::string& file : listed(params.characterFiles)) {
        add(inputs, ProxyInput::kCharacterFile, file);
    }
    for (const std::string& folder : listed(params.cacheFileDir)) {
        add(inputs, ProxyInput::kCacheFolder, folder);
    }
    if (params.enableLayout) {
        if (!params.layoutFile.empty()) {
            add(inputs, ProxyInput::kLayoutFile, params.layoutFile);
        }
        if (!params.terrainFile.empty()) {
            add(inputs, ProxyInput::kTerrainFile, params.terrainFile);
        }
    }
    return inputs;
}

}  // namespace crowdproxy
