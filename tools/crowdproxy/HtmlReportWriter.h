// `translate --html FILE`: gathers each translated frame from the report stream and writes the
// HTML page once the last one is in.
#pragma once

#include <string>
#include <vector>

#include "HtmlReport.h"
#include "ReportStream.h"

namespace crowdproxy {

class HtmlReportWriter : public ReportWriter {
  public:
    bool wantsNodeMessages() const override { return true; }
    // Each begin() to end() is one frame.
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

    // Writes the page to `file` by way of a temporary file beside it, so a failed write leaves
    // an earlier page as it was. False with the reason in `error`.
    bool write(const std::string& file, std::string& error) const;

  private:
    html::Report report_;
};

// Hands every piece of the stream to each writer in turn.
class ReportFanOut : public ReportWriter {
  public:
    explicit ReportFanOut(std::vector<ReportWriter*> writers) : writers_(std::move(writers)) {}
    bool wantsNodeMessages() const override;
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

  private:
    std::vector<ReportWriter*> writers_;
};

}  // namespace crowdproxy
