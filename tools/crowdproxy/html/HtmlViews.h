// The report's two drawings as inline SVG: the plan (looking down -y) and the render camera's
// view, one group per frame.
#pragma once

#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "HtmlGeometry.h"
#include "HtmlReport.h"

namespace crowdproxy {
namespace html {

enum class ProxyState { Failed, Damaged, Plain, Culling, Lod, CullingAndLod };

ProxyState stateOf(const Proxy& proxy, const BlockPlacement& placement);
// The CSS class that colours a state, and the words the legend uses for it.
const char* stateClass(ProxyState state);
const char* stateLabel(ProxyState state);

// Numbers as the page prints them: 9 significant digits for what a block holds (as the JSON
// report), 6 for what is worked out from it.
std::string blockNumber(double value);
std::string derivedNumber(double value);

// What the views keep of one proxy entry: little enough for a scene of any size.
struct PlacedProxy {
    uint64_t index = 0;
    std::string node;
    ProxyState state = ProxyState::Failed;
    BlockPlacement placement;  // empty unless the block was read
};

struct FramePlacements {
    double time = 0.0;
    std::vector<PlacedProxy> proxies;
};

PlacedProxy placeProxy(const Proxy& proxy);

void writePlanView(std::ostream& out, const std::vector<FramePlacements>& frames);
void writeCameraView(std::ostream& out, const std::vector<FramePlacements>& frames);

}  // namespace html
}  // namespace crowdproxy
