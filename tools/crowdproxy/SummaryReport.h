// The summary `translate` prints without --json: the main parameters of each proxy and the
// messages that name it.
#pragma once

#include <ostream>

#include "ProxyRenderParams.h"
#include "ReportStream.h"

namespace crowdproxy {

class SummaryReport : public ReportWriter {
  public:
    explicit SummaryReport(std::ostream& out) : out_(out) {}
    bool wantsNodeMessages() const override { return true; }
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

  private:
    void parameters(const mvk::redshiftplugin::ProxyRenderParams& p);

    std::ostream& out_;
    mvk::redshiftplugin::ProxyRenderParams params_;  // reused from one proxy to the next
};

}  // namespace crowdproxy
