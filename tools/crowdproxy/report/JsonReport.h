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
    // Member names of a procedural and of a log record, made at their depth on first use.
    struct Keys {
        bool made = false;
        JsonKey index, node, name, typeId, blockSize, postCreate, transform, params, blockError;
        JsonKey module, severity, level, function, line, file, text;
    };

    // Right after a procedural's or a log record's object is opened.
    void makeKeys();

    JsonWriter json_;
    Keys keys_;
    std::vector<std::pair<uint64_t, std::string>> failed_;
    std::vector<mvk::redshiftplugin::BlockItem> items_;  // reused from one procedural to the next
};

}  // namespace crowdproxy
