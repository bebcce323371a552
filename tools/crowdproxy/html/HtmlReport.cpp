// The page's report sections: facts, counts, log rows and each proxy's block items.

#include "HtmlReport.h"

#include <cstdio>

#include "HtmlPage.h"
#include "HtmlPageWriter.h"
#include "HtmlViews.h"
#include "report/Formatting.h"
#include "report/Levels.h"

namespace crowdproxy {
namespace html {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockItemKind;

namespace {

const char* severityName(int severity) {
    return severity >= 0 && severity <= 2 ? levelName(severity) : "other";
}

std::string severityKey(int severity) {
    return severity >= 0 && severity <= 2 ? std::to_string(severity) : "other";
}

std::string plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void writeLogRows(std::ostream& out, const std::vector<const Message*>& messages) {
    out << "<table class=\"log\"><thead><tr><th>severity</th><th>module</th><th>function</th>"
           "<th>source</th><th>message</th></tr></thead><tbody>";
    for (const Message* message : messages) {
        out << "<tr class=\"sev-" << severityKey(message->severity) << "\" data-severity=\""
            << severityKey(message->severity) << "\"><td>" << message->severity << " "
            << severityName(message->severity) << "</td><td>" << message->module << "</td><td>"
            << escapeHtml(message->function) << "</td><td>" << escapeHtml(message->file) << ":"
            << message->line << "</td><td class=\"text\">" << escapeHtml(message->text)
            << "</td></tr>";
    }
    out << "</tbody></table>";
}

void writeItemValue(std::ostream& out, const BlockItem& item) {
    if (item.kind == BlockItemKind::Matrix && item.floats.size() == 16) {
        // Row by row, as the block stores it: the translation is the last row.
        out << "<span class=\"matrix\">";
        for (size_t row = 0; row < 4; ++row) {
            out << "<span>";
            for (size_t col = 0; col < 4; ++col) {
                out << (col ? " " : "") << formatFloat(item.floats[4 * row + col]);
            }
            out << "</span>";
        }
        out << "</span>";
        return;
    }
    out << escapeHtml(itemValueText(item));
}

void writeItems(std::ostream& out, const Proxy& proxy) {
    out << "<details open><summary>" << proxy.items.size() << " block items</summary>";
    out << "<table class=\"items\"><thead><tr><th>offset</th><th>size</th><th>kind</th>"
           "<th>item</th><th>value</th></tr></thead><tbody>";
    for (const BlockItem& item : proxy.items) {
        out << "<tr data-item=\"" << escapeHtml(item.name) << "\"><td>" << item.offset
            << "</td><td>" << item.size << "</td><td>"
            << mvk::redshiftplugin::blockItemKindName(item.kind) << "</td><td>"
            << escapeHtml(item.name) << "</td><td>";
        writeItemValue(out, item);
        out << "</td></tr>";
        for (const auto& entry : item.entries) {
            out << "<tr class=\"entry\"><td>" << entry.offset << "</td><td>"
                << entry.key.size() + entry.value.size() + 2 << "</td><td>entry</td><td></td><td>"
                << escapeHtml(quoted(entry.key)) << " &#8594; " << escapeHtml(quoted(entry.value))
                << "</td></tr>";
        }
    }
    out << "</tbody></table></details>";
}

void writeShadingEngines(std::ostream& out, const Proxy& proxy) {
    const BlockItem* map = nullptr;
    const BlockItem* own = nullptr;
    for (const BlockItem& item : proxy.items) {
        map = item.name == "shadingEngineNames" ? &item : map;
        own = item.name == "proxyShadingEngine" ? &item : own;
    }
    out << "<h4>Shading engines</h4>";
    if (own) {
        out << "<p>proxyShadingEngine: "
            << (own->text.empty() ? std::string("(none)") : escapeHtml(own->text)) << "</p>";
    }
    if (!map || map->entries.empty()) {
        out << "<p class=\"absent\">shadingEngineNames is empty.</p>";
        return;
    }
    out << "<table class=\"engines\"><thead><tr><th>shading group</th><th>unique name</th></tr>"
           "</thead><tbody>";
    for (const auto& entry : map->entries) {
        out << "<tr><td>" << escapeHtml(entry.key) << "</td><td>" << escapeHtml(entry.value)
            << "</td></tr>";
    }
    out << "</tbody></table>";
}

// cameraLocalPosition taken back through proxyWorldMatrix should land on the camera.
void writeLocalPositionCheck(std::ostream& out, const BlockPlacement& p) {
    if (!p.hasLocalPosition) {
        return;
    }
    out << "<p class=\"check\">cameraLocalPosition in world space: ";
    if (!p.hasWorld) {
        out << "no proxyWorldMatrix to map it with.</p>";
        return;
    }
    const Vec3 world = transformPoint(p.localPosition, p.world);
    out << "<span data-local-world=\"\">" << derivedNumber(world.x) << " " << derivedNumber(world.y)
        << " " << derivedNumber(world.z) << "</span>";
    const CameraFromBlock camera = cameraFromBlock(p);
    if (camera.ok) {
        out << "; the camera of cameraMatrixA is at " << derivedNumber(camera.position.x) << " "
            << derivedNumber(camera.position.y) << " " << derivedNumber(camera.position.z)
            << ", <span data-camera-distance=\"\">"
            << derivedNumber(distance(world, camera.position)) << "</span> away.</p>";
    } else {
        out << "; this block has no cameraMatrixA to compare it with.</p>";
    }
}

void writeProxy(std::ostream& out, size_t frame, const Proxy& proxy,
                const std::vector<const Message*>& named, const PlacedProxy& placed) {
    const BlockPlacement& placement = placed.placement;
    const ProxyState state = placed.state;
    out << "<article class=\"proxy-table\" id=\"p" << frame << "-" << proxy.index
        << "\" data-index=\"" << proxy.index << "\" data-node=\"" << escapeHtml(proxy.node)
        << "\"><h3 title=\"" << escapeHtml(proxy.node) << "\"><span class=\"swatch "
        << stateClass(state) << "\"></span>[" << proxy.index << "] " << escapeHtml(proxy.node)
        << " <small>" << stateLabel(state) << "</small></h3>";
    if (!proxy.created) {
        out << "<p class=\"absent\">No procedural: the renderer core refused it. No block, "
               "nothing to show.</p>";
    } else {
        out << "<p>procedural " << escapeHtml(proxy.procedural) << ", block "
            << "<span data-block-size=\"\">" << proxy.blockSize << "</span> bytes, post-create: ";
        for (size_t i = 0; i < proxy.postCreate.size(); ++i) {
            out << (i ? ", " : "") << escapeHtml(proxy.postCreate[i]);
        }
        out << (proxy.postCreate.empty() ? "none" : "") << "</p>";
        if (!proxy.itemsRead) {
            out << "<p class=\"error\">Block unreadable: item " << escapeHtml(proxy.blockError.item)
                << " at byte offset " << proxy.blockError.offset << ": "
                << escapeHtml(proxy.blockError.message) << ". Items read before it:</p>";
        }
        writeLocalPositionCheck(out, placement);
        writeItems(out, proxy);
        writeShadingEngines(out, proxy);
        if (!proxy.inputs.empty()) {
            out << "<h4>Files it will read</h4><ul class=\"inputs\">";
            for (const Proxy::Input& input : proxy.inputs) {
                out << "<li" << (input.exists ? "" : " class=\"error\"") << ">"
                    << escapeHtml(input.kind) << " " << escapeHtml(input.path)
                    << (input.exists ? "" : " <strong>missing</strong>") << "</li>";
            }
            out << "</ul>";
        }
    }
    out << "<h4>Messages naming it</h4>";
    if (named.empty()) {
        out << "<p class=\"absent\">none</p>";
    } else {
        writeLogRows(out, named);
    }
    out << "</article>";
}

std::string frameAttributes(size_t frame, double time) {
    return std::string(" class=\"frame") + (frame ? " hidden-frame" : "") + "\" data-frame=\"" +
           std::to_string(frame) + "\" data-time=\"" + derivedNumber(time) + "\"";
}

}  // namespace

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // A well-formed UTF-8 sequence passes as it is; anything else is one U+FFFD per byte.
        size_t length = (c & 0xE0) == 0xC0   ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        bool valid = length != 0 && i + length <= n;
        uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            valid = (t & 0xC0) == 0x80;
            code = (code << 6) | (t & 0x3F);
        }
        valid = valid && !(length == 2 && code < 0x80) && !(length == 3 && code < 0x800) &&
                !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        out.append(text, i, length);
        i += length - 1;
    }
    return out;
}

void writeHtmlReport(std::ostream& out, const Report& report) {
    PageWriter page(out, report);
    for (const Frame& frame : report.frames) {
        page.beginFrame(frame.time, frame.materials);
        std::vector<bool> claimed(frame.log.size(), false);
        for (const Proxy& proxy : frame.proxies) {
            std::vector<const Message*> named;
            for (size_t message : proxy.messages) {
                if (message < frame.log.size()) {
                    named.push_back(&frame.log[message]);
                    claimed[message] = true;
                }
            }
            page.proxy(proxy, named);
        }
        std::vector<const Message*> others;
        SeverityCounts severities;
        for (size_t i = 0; i < frame.log.size(); ++i) {
            severities.add(frame.log[i].severity);
            if (!claimed[i]) {
                others.push_back(&frame.log[i]);
            }
        }
        page.endFrame(others, severities);
    }
    page.finish();
}

PageWriter::PageWriter(std::ostream& out, const PageHead& head) : out_(out), head_(head) {
    out_ << "<!DOCTYPE html>\n<html lang=\"en\" data-report=\"loading\"><head><meta "
            "charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
            "<title>crowdproxy: "
         << escapeHtml(head_.scene) << "</title><style>" << pageStyle()
         << "</style></head><body><div class=\"page\">";
}

void PageWriter::beginFrame(double time, const std::vector<std::string>& materials) {
    const size_t f = frames_.size();
    frames_.emplace_back();
    frames_.back().time = time;
    counts_.emplace_back();
    counts_.back().materials = materials.size();
    materials_ = materials;
    out_ << "<section" << frameAttributes(f, time) << "><h2>Proxies at frame "
         << derivedNumber(time) << "</h2>";
}

void PageWriter::proxy(const Proxy& proxy, const std::vector<const Message*>& named) {
    FramePlacements& frame = frames_.back();
    frame.proxies.push_back(placeProxy(proxy));
    ++counts_.back().entries;
    counts_.back().created += proxy.created ? 1 : 0;
    writeProxy(out_, frames_.size() - 1, proxy, named, frame.proxies.back());
}

void PageWriter::endFrame(const std::vector<const Message*>& others,
                          const SeverityCounts& severities) {
    counts_.back().severities = severities;
    if (frames_.back().proxies.empty()) {
        out_ << "<p class=\"absent\">The scene has no proxy node.</p>";
    }
    out_ << "<h2>Materials</h2>";
    if (materials_.empty()) {
        out_ << "<p class=\"absent\">none handed over</p>";
    } else {
        out_ << "<ol class=\"materials\">";
        for (const std::string& material : materials_) {
            out_ << "<li>" << escapeHtml(material) << "</li>";
        }
        out_ << "</ol>";
    }
    out_ << "<h2>Other messages</h2>";
    if (others.empty()) {
        out_ << "<p class=\"absent\">none</p>";
    } else {
        writeLogRows(out_, others);
    }
    out_ << "</section>";
}

void PageWriter::writeHeader() {
    out_ << "<header><h1>crowdproxy translate: <span class=\"scene\">" << escapeHtml(head_.scene)
         << "</span></h1><dl class=\"facts\">";
    out_ << "<dt>Scene</dt><dd data-fact=\"scene\">" << escapeHtml(head_.scene) << "</dd>";
    out_ << "<dt>Time</dt><dd data-fact=\"time\">";
    if (frames_.size() == 1) {
        out_ << "frame " << derivedNumber(frames_[0].time);
    } else if (!frames_.empty()) {
        out_ << "frames " << derivedNumber(frames_.front().time) << " to "
             << derivedNumber(frames_.back().time) << ", " << frames_.size() << " translations";
    }
    out_ << " (" << escapeHtml(head_.timeUnit) << ")</dd>";
    out_ << "<dt>Renderer API</dt><dd data-fact=\"apiVersion\">" << head_.apiVersion << "</dd>";
    out_ << "<dt>Camera</dt><dd data-fact=\"camera\">"
         << (head_.camera.empty() ? std::string("(none)") : escapeHtml(head_.camera)) << "</dd>";
    out_ << "<dt>Node types</dt><dd>";
    for (size_t i = 0; i < head_.nodeTypes.size(); ++i) {
        out_ << (i ? ", " : "") << escapeHtml(head_.nodeTypes[i].first) << " ("
             << head_.nodeTypes[i].second << ")";
    }
    out_ << "</dd></dl>";
    for (size_t f = 0; f < counts_.size(); ++f) {
        const FrameCounts& c = counts_[f];
        out_ << "<div" << frameAttributes(f, frames_[f].time) << "><ul class=\"counts\">";
        auto count = [&](const char* key, uint64_t value, const std::string& text,
                         const char* cssClass) {
            out_ << "<li" << (cssClass ? std::string(" class=\"") + cssClass + "\"" : "")
                 << " data-count=\"" << key << "\" data-value=\"" << value << "\">" << text
                 << "</li>";
        };
        count("proxies", c.entries, plural(c.entries, "proxy entry", "proxy entries"), nullptr);
        count("procedurals", c.created, plural(c.created, "procedural", "procedurals"), nullptr);
        count("failed", c.entries - c.created, std::to_string(c.entries - c.created) + " failed",
              nullptr);
        count("materials", c.materials, plural(c.materials, "material", "materials"), nullptr);
        const char* keys[4] = {"severity-0", "severity-1", "severity-2", "severity-other"};
        const char* classes[4] = {"sev-0", "sev-1", "sev-2", "sev-other"};
        for (int severity = 0; severity < 4; ++severity) {
            const uint64_t n = c.severities.counts[severity];
            if (severity < 3 || n) {
                count(keys[severity], n,
                      severity < 2
                          ? plural(n, severityName(severity), severity ? "warnings" : "errors")
                          : std::to_string(n) + " " + severityName(severity),
                      n ? classes[severity] : nullptr);
            }
        }
        out_ << "</ul></div>";
    }
    if (frames_.size() > 1) {
        out_ << "<p class=\"slider\"><label for=\"frame-slider\">Frame</label> <input "
                "id=\"frame-slider\" type=\"range\" min=\"0\" max=\""
             << frames_.size() - 1 << "\" step=\"1\" value=\"0\"> <output id=\"frame-time\">"
             << derivedNumber(frames_[0].time) << "</output></p>";
    }
    out_ << "</header>";
}

void PageWriter::finish() {
    writeHeader();
    out_ << "<section class=\"views\"><figure><figcaption>Plan, looking down -y</figcaption>";
    writePlanView(out_, frames_);
    out_ << "</figure><figure><figcaption>Render camera view</figcaption>";
    writeCameraView(out_, frames_);
    out_ << "</figure>" << legend() << "</section>" << severityFilter();
    out_ << "</div><script>" << pageScript() << "</script></body></html>\n";
}

}  // namespace html
}  // namespace crowdproxy
