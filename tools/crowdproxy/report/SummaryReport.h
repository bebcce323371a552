// The summary `translate` prints without --json: the main parameters of each proxy and the
// messages that name it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "AppendInt.h"
#include "ProxyRenderParams.h"
#include "ReportStream.h"

namespace crowdproxy {

// Text and whole numbers appended as an std::ostream prints them, without a stream call each.
class TextOut {
  public:
    TextOut& operator<<(std::string_view text) {
        text_.append(text.data(), text.size());
        return *this;
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char>,
                                        int> = 0>
    TextOut& operator<<(T value) {
        appendInt(text_, value);
        return *this;
    }
    size_t size() const { return text_.size(); }
    // Hands the text to the stream and starts again.
    void flushTo(std::ostream& out) {
        out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

  private:
    std::string text_;
};

class SummaryReport : public ReportWriter {
  public:
    // quietEcho: stderr shows only the errors and warnings (-q), and the count line says so.
    explicit SummaryReport(std::ostream& out, bool quietEcho = false)
        : out_(out), quietEcho_(quietEcho) {}
    ~SummaryReport() override { text_.flushTo(out_); }
    SummaryReport(const SummaryReport&) = delete;
    SummaryReport& operator=(const SummaryReport&) = delete;
    bool wantsNodeMessages() const override { return true; }
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

  private:
    void parameters(const mvk::redshiftplugin::ProxyRenderParams& p);
    // Hands the gathered text on once there is enough of it.
    void spill();

    std::ostream& out_;
    bool quietEcho_;
    TextOut text_;  // what proxy() wrote, handed on in large pieces
    mvk::redshiftplugin::ProxyRenderParams params_;  // reused from one proxy to the next
};

}  // namespace crowdproxy
