#include "HtmlReportWriter.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace crowdproxy {

namespace fs = std::filesystem;

void HtmlReportWriter::begin(const ReportHead& head) {
    report_.scene = head.scene;
    report_.apiVersion = head.apiVersion;
    report_.timeUnit = head.timeUnit;
    report_.camera = head.camera;
    report_.nodeTypes = head.nodeTypes;
    html::Frame frame;
    frame.time = head.time;
    frame.materials = head.materials;
    frame.proxies.reserve(head.entryCount);
    report_.frames.push_back(std::move(frame));
}

void HtmlReportWriter::proxy(const ProxyView& view) {
    html::Proxy proxy;
    proxy.index = view.index;
    proxy.node = std::string(view.node);
    if (const CrowdProcedural* p = view.procedural) {
        proxy.created = true;
        proxy.procedural = std::string(p->name());
        proxy.blockSize = p->blockSize();
        for (size_t i = 0; i < p->postCreateCount(); ++i) {
            proxy.postCreate.push_back(p->postCreateCall(i));
        }
        proxy.itemsRead = mvk::redshiftplugin::readBlockItems(p->block(), p->blockSize(),
                                                              proxy.items, &proxy.blockError);
    }
    report_.frames.back().proxies.push_back(std::move(proxy));
}

void HtmlReportWriter::end(const HostLog& log, const NodeMessages* messages) {
    html::Frame& frame = report_.frames.back();
    frame.log.reserve(log.size());
    for (size_t i = 0; i < log.size(); ++i) {
        const LogEntry entry = log[i];
        frame.log.push_back({entry.module, entry.severity, std::string(entry.function), entry.line,
                             std::string(entry.file), std::string(entry.text)});
    }
    if (messages) {
        for (size_t i = 0; i < frame.proxies.size(); ++i) {
            frame.proxies[i].messages.assign(messages->begin(i), messages->end(i));
        }
    }
}

bool HtmlReportWriter::write(const std::string& file, std::string& error) const {
    const fs::path target = fs::u8path(file);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        error = "cannot write the HTML report " + file + ": is a folder";
        return false;
    }
    // A name nobody can have planted a link under; rename then replaces the target itself.
    std::random_device random;
    const std::string suffix = ".tmp" + std::to_string(random()) + std::to_string(random());
    fs::path temporary = target;
    temporary += fs::u8path(suffix);
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            html::writeHtmlReport(out, report_);
            out.close();
        }
        if (!out) {
            const int reason = errno;
            fs::remove(temporary, ec);
            error = "cannot write the HTML report " + file +
                    (reason ? ": " + std::generic_category().message(reason) : std::string());
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        error = "cannot write the HTML report " + file + ": " + ec.message();
        return false;
    }
    return true;
}

bool ReportFanOut::wantsNodeMessages() const {
    for (const ReportWriter* writer : writers_) {
        if (writer->wantsNodeMessages()) {
            return true;
        }
    }
    return false;
}

void ReportFanOut::begin(const ReportHead& head) {
    for (ReportWriter* writer : writers_) {
        writer->begin(head);
    }
}

void ReportFanOut::proxy(const ProxyView& proxy) {
    for (ReportWriter* writer : writers_) {
        ProxyView view = proxy;
        if (!writer->wantsNodeMessages()) {
            view.log = nullptr;
            view.messagesBegin = view.messagesEnd = nullptr;
        }
        writer->proxy(view);
    }
}

void ReportFanOut::end(const HostLog& log, const NodeMessages* messages) {
    for (ReportWriter* writer : writers_) {
        writer->end(log, writer->wantsNodeMessages() ? messages : nullptr);
    }
}

}  // namespace crowdproxy
