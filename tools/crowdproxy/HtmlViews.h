// The report's two drawings as inline SVG: the plan (looking down -y) and the render camera's
// view, one group per frame.
#pragma once

#include <ostream>
#include <string>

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

void writePlanView(std::ostream& out, const Report& report);
void writeCameraView(std::ostream& out, const Report& report);

}  // namespace html
}  // namespace crowdproxy
