#include "HtmlReport.h"

#include <cstdio>

#include "HtmlPage.h"
#include "HtmlViews.h"
#include "Report.h"

namespace crowdproxy {
namespace html {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockItemKind;

namespace {

const char* severityName(int severity) {
    switch (severity) {
        case 0:
            return "serious";
        case 1:
            return "missing data";
        case 2:
            return "progress";
        default:
            return "other";
    }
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
    out << "</tbody></table>";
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
                const std::vector<Message>& log) {
    const BlockPlacement placement =
        proxy.created && proxy.itemsRead ? readPlacement(proxy.items) : BlockPlacement();
    const ProxyState state = stateOf(proxy, placement);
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
    }
    std::vector<const Message*> mine;
    for (size_t message : proxy.messages) {
        if (message < log.size()) {
            mine.push_back(&log[message]);
        }
    }
    out << "<h4>Messages naming it</h4>";
    if (mine.empty()) {
        out << "<p class=\"absent\">none</p>";
    } else {
        writeLogRows(out, mine);
    }
    out << "</article>";
}

void writeCounts(std::ostream& out, const Frame& frame) {
    size_t created = 0;
    for (const Proxy& proxy : frame.proxies) {
        created += proxy.created ? 1 : 0;
    }
    size_t bySeverity[4] = {0, 0, 0, 0};
    for (const Message& message : frame.log) {
        ++bySeverity[message.severity >= 0 && message.severity <= 2 ? message.severity : 3];
    }
    out << "<ul class=\"counts\">";
    out << "<li data-count=\"proxies\" data-value=\"" << frame.proxies.size() << "\">"
        << plural(frame.proxies.size(), "proxy entry", "proxy entries") << "</li>";
    out << "<li data-count=\"procedurals\" data-value=\"" << created << "\">"
        << plural(created, "procedural", "procedurals") << "</li>";
    out << "<li data-count=\"failed\" data-value=\"" << frame.proxies.size() - created << "\">"
        << frame.proxies.size() - created << " failed</li>";
    out << "<li data-count=\"materials\" data-value=\"" << frame.materials.size() << "\">"
        << plural(frame.materials.size(), "material", "materials") << "</li>";
    for (int severity = 0; severity < 4; ++severity) {
        if (severity == 3 && bySeverity[3] == 0) {
            continue;
        }
        out << "<li class=\"sev-" << severityKey(severity) << "\" data-count=\"severity-"
            << severityKey(severity) << "\" data-value=\"" << bySeverity[severity] << "\">"
            << bySeverity[severity] << " " << severityName(severity) << "</li>";
    }
    out << "</ul>";
}

std::string timeText(const Report& report) {
    const std::vector<Frame>& frames = report.frames;
    std::string unit = " (" + escapeHtml(report.timeUnit) + ")";
    if (frames.size() == 1) {
        return "frame " + derivedNumber(frames[0].time) + unit;
    }
    return "frames " + derivedNumber(frames.front().time) + " to " +
           derivedNumber(frames.back().time) + ", " + std::to_string(frames.size()) +
           " translations" + unit;
}

void writeHeader(std::ostream& out, const Report& report) {
    out << "<header><h1>crowdproxy translate: <span class=\"scene\">" << escapeHtml(report.scene)
        << "</span></h1><dl class=\"facts\">";
    out << "<dt>Scene</dt><dd data-fact=\"scene\">" << escapeHtml(report.scene) << "</dd>";
    out << "<dt>Time</dt><dd data-fact=\"time\">" << timeText(report) << "</dd>";
    out << "<dt>Renderer API</dt><dd data-fact=\"apiVersion\">" << report.apiVersion << "</dd>";
    out << "<dt>Camera</dt><dd data-fact=\"camera\">"
        << (report.camera.empty() ? std::string("(none)") : escapeHtml(report.camera)) << "</dd>";
    out << "<dt>Node types</dt><dd>";
    for (size_t i = 0; i < report.nodeTypes.size(); ++i) {
        out << (i ? ", " : "") << escapeHtml(report.nodeTypes[i].first) << " ("
            << report.nodeTypes[i].second << ")";
    }
    out << "</dd></dl>";
    for (size_t f = 0; f < report.frames.size(); ++f) {
        out << "<div class=\"frame" << (f ? " hidden-frame" : "") << "\" data-frame=\"" << f
            << "\" data-time=\"" << derivedNumber(report.frames[f].time) << "\">";
        writeCounts(out, report.frames[f]);
        out << "</div>";
    }
    if (report.frames.size() > 1) {
        out << "<p class=\"slider\"><label for=\"frame-slider\">Frame</label> <input "
               "id=\"frame-slider\" type=\"range\" min=\"0\" max=\""
            << report.frames.size() - 1 << "\" step=\"1\" value=\"0\"> <output id=\"frame-time\">"
            << derivedNumber(report.frames[0].time) << "</output></p>";
    }
    out << "</header>";
}

void writeFrameSection(std::ostream& out, size_t f, const Frame& frame) {
    out << "<section class=\"frame" << (f ? " hidden-frame" : "") << "\" data-frame=\"" << f
        << "\" data-time=\"" << derivedNumber(frame.time) << "\"><h2>Proxies at frame "
        << derivedNumber(frame.time) << "</h2>";
    for (const Proxy& proxy : frame.proxies) {
        writeProxy(out, f, proxy, frame.log);
    }
    if (frame.proxies.empty()) {
        out << "<p class=\"absent\">The scene has no proxy node.</p>";
    }
    out << "<h2>Materials</h2>";
    if (frame.materials.empty()) {
        out << "<p class=\"absent\">none handed over</p>";
    } else {
        out << "<ol class=\"materials\">";
        for (const std::string& material : frame.materials) {
            out << "<li>" << escapeHtml(material) << "</li>";
        }
        out << "</ol>";
    }
    std::vector<bool> claimed(frame.log.size(), false);
    for (const Proxy& proxy : frame.proxies) {
        for (size_t message : proxy.messages) {
            if (message < claimed.size()) {
                claimed[message] = true;
            }
        }
    }
    std::vector<const Message*> others;
    for (size_t i = 0; i < frame.log.size(); ++i) {
        if (!claimed[i]) {
            others.push_back(&frame.log[i]);
        }
    }
    out << "<h2>Other messages</h2>";
    if (others.empty()) {
        out << "<p class=\"absent\">none</p>";
    } else {
        writeLogRows(out, others);
    }
    out << "</section>";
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
    out << "<!DOCTYPE html>\n<html lang=\"en\" data-report=\"loading\"><head><meta "
           "charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
           "<title>crowdproxy: "
        << escapeHtml(report.scene) << "</title><style>" << pageStyle() << "</style></head><body>";
    writeHeader(out, report);
    out << "<section class=\"views\"><figure><figcaption>Plan, looking down -y</figcaption>";
    writePlanView(out, report);
    out << "</figure><figure><figcaption>Render camera view</figcaption>";
    writeCameraView(out, report);
    out << "</figure>" << legend() << "</section>" << severityFilter();
    for (size_t f = 0; f < report.frames.size(); ++f) {
        writeFrameSection(out, f, report.frames[f]);
    }
    out << "<script>" << pageScript() << "</script></body></html>\n";
}

}  // namespace html
}  // namespace crowdproxy
