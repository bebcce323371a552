// The fixed parts of the HTML report: its style sheet, its script, the legend of the views and
// the message filter. None of them carries anything from the scene.
#pragma once

namespace crowdproxy {
namespace html {

const char* pageStyle();
// Shows one frame at a time and filters messages by severity; marks <html data-report> "ok"
// when it ran, or "error: ..." when it did not.
const char* pageScript();
const char* legend();
const char* severityFilter();

}  // namespace html
}  // namespace crowdproxy
