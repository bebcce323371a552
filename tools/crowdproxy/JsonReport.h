// The JSON report of `translate --json`.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "JsonWriter.h"
#include "ProceduralParameterBlock.h"
#include "ReportStream.h"

namespace crowdproxy {

class JsonReport : public ReportWriter {
  public:
    // indent < 0: the whole report on one line.
    explicit JsonReport(std::ostream& out, int indent = 2) : json_(out, indent) {}
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

  private:
    JsonWriter json_;
    std::vector<std::pair<uint64_t, std::string>> failed_;
    std::vector<mvk::redshiftplugin::BlockItem> items_;  // reused from one procedural to the next
};

}  // namespace crowdproxy
