// Writes the HTML page while the translation goes: each proxy's table as it comes, keeping only
// what the views need; the header and the views, which need every frame, come last in the file
// and the style sheet shows them first.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "HtmlReport.h"
#include "HtmlViews.h"

namespace crowdproxy {
namespace html {

// Messages of a frame by severity: 0, 1, 2 and anything else.
struct SeverityCounts {
    uint64_t counts[4] = {0, 0, 0, 0};
    void add(int severity) { ++counts[severity >= 0 && severity <= 2 ? severity : 3]; }
};

class PageWriter {
  public:
    PageWriter(std::ostream& out, const PageHead& head);
    void beginFrame(double time, const std::vector<std::string>& materials);
    // `named`: the messages that name this proxy.
    void proxy(const Proxy& proxy, const std::vector<const Message*>& named);
    // `others`: the frame's messages that name no proxy.
    void endFrame(const std::vector<const Message*>& others, const SeverityCounts& severities);
    void finish();

  private:
    struct FrameCounts {
        uint64_t entries = 0;
        uint64_t created = 0;
        uint64_t materials = 0;
        SeverityCounts severities;
    };

    void writeHeader();

    std::ostream& out_;
    PageHead head_;
    std::vector<FramePlacements> frames_;
    std::vector<FrameCounts> counts_;
    std::vector<std::string> materials_;  // of the frame being written
};

}  // namespace html
}  // namespace crowdproxy
