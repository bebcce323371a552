// Writes the page as the translation runs, into a temporary file that replaces the page at the end.

#include "HtmlReportWriter.h"

#include <mayabinary/MayaBinaryReader.h>
#include <mvkCore/FileRead.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace crowdproxy {

namespace fs = std::filesystem;

namespace {

html::Message messageOf(const LogEntry& entry) {
    return {entry.module, entry.severity,          std::string(entry.function),
            entry.line,   std::string(entry.file), std::string(entry.text)};
}

// The scene is optional, so `translate --html shot.ma` takes shot.ma for the page: a Maya
// scene found there is never replaced.
bool isMayaScene(const fs::path& file) {
    std::string extension = file.extension().u8string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".ma" || extension == ".mb") {
        return true;
    }
    // Read as every input is: a file that only looks regular (/proc/kmsg) never holds it up.
    std::string head;
    std::string reason;
    if (!mvk::readFileStart(file.u8string(), 16, head, reason)) {
        return false;
    }
    return head.rfind("//Maya", 0) == 0 || mayabinary::looksLikeMayaBinary(head);
}

}  // namespace

bool HtmlReportWriter::FileBuffer::drain() {
    const size_t size = static_cast<size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + kSize);
    std::string reason;
    if (error_.empty() && size > 0 && !file_.write(buffer_, size, reason)) {
        error_ = reason;
    }
    return error_.empty();
}

HtmlReportWriter::FileBuffer::int_type HtmlReportWriter::FileBuffer::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

HtmlReportWriter::HtmlReportWriter(const std::string& file) : file_(file) {
    const fs::path target = fs::u8path(file);
    std::error_code ec;
    if (fs::is_directory(target, ec) || target.filename().empty()) {
        openError_ = "cannot write the HTML report " + file + ": is a folder";
        return;
    }
    // The page takes the name by a rename, which would put a plain file in place of a device or
    // FIFO (--html /dev/stdout); those, and links to them, are refused instead.
    const fs::file_status named = fs::symlink_status(target, ec);
    const fs::file_status linked = fs::is_symlink(named) ? fs::status(target, ec) : named;
    if (fs::exists(linked) && !fs::is_regular_file(linked)) {
        openError_ = "cannot write the HTML report " + file + ": not a regular file";
        return;
    }
    if (fs::exists(linked) && isMayaScene(target)) {
        openError_ = "cannot write the HTML report " + file + ": it is a Maya scene, not replaced";
        return;
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string reason;
    if (!output_.open(folder.u8string(), target.filename().u8string(), reason)) {
        openError_ = "cannot write the HTML report " + file + ": " + reason;
    }
}

void HtmlReportWriter::begin(const ReportHead& head) {
    if (!openError_.empty()) {
        return;
    }
    if (!page_) {
        html::PageHead pageHead;
        pageHead.scene = head.scene;
        pageHead.apiVersion = head.apiVersion;
        pageHead.timeUnit = head.timeUnit;
        pageHead.camera = head.camera;
        pageHead.nodeTypes = head.nodeTypes;
        page_.reset(new html::PageWriter(out_, pageHead));
    }
    page_->beginFrame(head.time,
                      std::vector<std::string>(head.materials.begin(), head.materials.end()));
    claimed_.clear();
}

void HtmlReportWriter::proxy(const ProxyView& view) {
    if (!page_) {
        return;
    }
    html::Proxy& proxy = proxy_;
    proxy.index = view.index;
    proxy.node.assign(view.node.data(), view.node.size());
    proxy.created = view.procedural != nullptr;
    proxy.procedural.clear();
    proxy.blockSize = 0;
    proxy.postCreate.clear();
    proxy.itemsRead = false;
    proxy.items.clear();
    proxy.inputs.clear();
    if (view.inputs) {
        for (const ProxyInput& input : *view.inputs) {
            proxy.inputs.push_back(html::Proxy::Input{input.kindText(), input.path, input.exists});
        }
    }
    if (const CrowdProcedural* p = view.procedural) {
        proxy.procedural = std::string(p->name());
        proxy.blockSize = p->blockSize();
        for (size_t i = 0; i < p->postCreateCount(); ++i) {
            proxy.postCreate.push_back(p->postCreateCall(i));
        }
        proxy.itemsRead = mvk::redshiftplugin::readBlockItems(p->block(), p->blockSize(),
                                                              proxy.items, &proxy.blockError);
    }
    std::vector<html::Message> named;
    if (view.log && view.log != frameLog_) {
        frameLog_ = view.log;
        frameLogStart_ = 0;
    }
    if (view.log) {
        for (const uint32_t* m = view.messagesBegin; m != view.messagesEnd; ++m) {
            if (*m < frameLogStart_) {
                continue;  // an earlier frame's
            }
            named.push_back(messageOf((*view.log)[*m]));
            const size_t local = *m - frameLogStart_;
            if (claimed_.size() <= local) {
                claimed_.resize(local + 1, false);
            }
            claimed_[local] = true;
        }
    }
    std::vector<const html::Message*> pointers;
    for (const html::Message& message : named) {
        pointers.push_back(&message);
    }
    page_->proxy(proxy, pointers);
}

void HtmlReportWriter::end(const HostLog& log, const NodeMessages*) {
    if (!page_) {
        return;
    }
    if (&log != frameLog_) {
        frameLog_ = &log;
        frameLogStart_ = 0;
    }
    std::vector<html::Message> others;
    html::SeverityCounts severities;
    for (size_t i = frameLogStart_; i < log.size(); ++i) {
        const LogEntry entry = log[i];
        severities.add(entry.severity);
        const size_t local = i - frameLogStart_;
        if (local >= claimed_.size() || !claimed_[local]) {
            others.push_back(messageOf(entry));
        }
    }
    std::vector<const html::Message*> pointers;
    for (const html::Message& message : others) {
        pointers.push_back(&message);
    }
    page_->endFrame(pointers, severities);
    frameLogStart_ = log.size();
}

bool HtmlReportWriter::commit(std::string& error) {
    if (!openError_.empty()) {
        error = openError_;
        return false;
    }
    if (page_) {
        page_->finish();
    }
    std::string reason;
    if (!buffer_.drain() || !output_.commit(reason)) {
        error = "cannot write the HTML report " + file_ + ": " +
                (buffer_.error().empty() ? reason : buffer_.error());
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
