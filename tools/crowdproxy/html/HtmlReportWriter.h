// `translate --html FILE`: the page written from the report stream as the translation goes,
// into a temporary file beside FILE that takes its name once the last frame is in.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "HtmlPageWriter.h"
#include "system/Platform.h"
#include "report/ReportStream.h"

namespace crowdproxy {

class HtmlReportWriter : public ReportWriter {
  public:
    explicit HtmlReportWriter(const std::string& file);
    // The temporary file goes with the object unless commit() succeeded.
    ~HtmlReportWriter() override = default;
    HtmlReportWriter(const HtmlReportWriter&) = delete;
    HtmlReportWriter& operator=(const HtmlReportWriter&) = delete;

    // False, with the reason, when the temporary file could not be made.
    bool ready(std::string& error) const {
        error = openError_;
        return openError_.empty();
    }

    bool wantsNodeMessages() const override { return true; }
    // Each begin() to end() is one frame.
    void begin(const ReportHead& head) override;
    void proxy(const ProxyView& proxy) override;
    void end(const HostLog& log, const NodeMessages* messages) override;

    // Ends the page and gives it its name. False with the reason in `error`; an earlier file of
    // that name is then left as it was.
    bool commit(std::string& error);

  private:
    // Hands what the page writer streams to the file a buffer at a time; the first failure is
    // kept and everything after it dropped.
    class FileBuffer : public std::streambuf {
      public:
        explicit FileBuffer(ReplacingFile& file) : file_(file) { setp(buffer_, buffer_ + kSize); }
        bool drain();
        const std::string& error() const { return error_; }

      protected:
        int_type overflow(int_type c) override;
        int sync() override { return drain() ? 0 : -1; }

      private:
        static constexpr size_t kSize = 1 << 16;
        ReplacingFile& file_;
        char buffer_[kSize];
        std::string error_;
    };

    std::string file_;
    ReplacingFile output_;
    FileBuffer buffer_{output_};
    std::ostream out_{&buffer_};
    std::string openError_;
    std::unique_ptr<html::PageWriter> page_;
    html::Proxy proxy_;          // reused from one entry to the next
    std::vector<bool> claimed_;  // messages of this frame that name a proxy
    // A frame's messages are those its log gained since the last frame, or all of a new log's.
    const HostLog* frameLog_ = nullptr;
    size_t frameLogStart_ = 0;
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
