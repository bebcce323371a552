// The plain text summary: what was translated, each proxy, and the closing counts.

#include "SummaryReport.h"

#include "Levels.h"
#include "ProceduralParameterBlock.h"
#include "Formatting.h"

#include <sstream>

namespace crowdproxy {

using mvk::redshiftplugin::ProxyRenderParams;

namespace {

// Small: the text is only gathered to spare a stream call per piece, never held.
constexpr size_t kFlushAt = 1 << 16;

const char* onOff(bool value) {
    return value ? "on" : "off";
}

}  // namespace

void SummaryReport::begin(const ReportHead& t) {
    TextOut& out = text_;
    out << "Scene        " << t.scene << "\n";
    // A scene without references keeps its summary as it was.
    for (size_t i = 1; i < t.files.size(); ++i) {
        const ReportFile& file = t.files[i];
        out << (i == 1 ? "References   " : "             ")
            << (file.namespaceName.empty() ? "(no namespace)" : file.namespaceName) << ": "
            << (file.resolved.empty() ? file.path : file.resolved);
        if (!file.loaded || !file.reason.empty()) {
            out << " (" << (file.loaded ? "" : "not loaded: ") << file.reason << ")";
        }
        out << "\n";
    }
    std::ostringstream time;  // a stream's own way with a double
    time << t.time;
    out << "Time         frame " << time.str() << " (" << t.timeUnit << ")\n";
    out << "Renderer API " << t.apiVersion << "\n";
    out << "Camera       " << (t.camera.empty() ? "(none)" : t.camera) << "\n";
    out << "Node types  ";
    for (const auto& type : t.nodeTypes) {
        out << " " << type.first << " (" << type.second << ")";
    }
    out << "\n";
    out << "Materials    " << t.materials.size() << ":";
    for (std::string_view name : t.materials) {
        out << " " << name;
        spill();
    }
    out << "\n";
    out << "Procedurals  " << t.createdCount << " created, " << t.entryCount - t.createdCount
        << " failed, of " << t.entryCount << " proxy node" << (t.entryCount == 1 ? "" : "s")
        << "\n";
}

void SummaryReport::parameters(const ProxyRenderParams& p) {
    TextOut& out = text_;
    out << "  cache            " << quoted(p.cacheName) << " in " << quoted(p.cacheFileDir)
        << ", fields " << quoted(p.crowdFields) << "\n";
    out << "  characters       " << quoted(p.characterFiles) << ", namespaces "
        << quoted(p.shadingNamespaces) << "\n";
    out << "  frame            " << formatFloat(p.frame) << "\n";
    out << "  motion blur      " << onOff(p.motionBlur);
    if (p.motionBlur) {
        out << ", start " << formatFloat(p.motionBlurStart) << ", window "
            << formatFloat(p.motionBlurWindowSize) << ", " << p.motionBlurSamples << " samples";
    }
    out << "; instancing " << onOff(p.instancingEnabled) << "\n";
    out << "  frustum culling  " << onOff(p.enableFrustumCulling);
    if (p.enableFrustumCulling) {
        if (p.cameraIsOrtho) {
            out << ", orthographic camera";
        } else {
            out << ", margins " << formatFloat(p.frustumMargin) << " / "
                << formatFloat(p.cameraMargin);
        }
    }
    out << "; level of detail " << onOff(p.enableLOD) << "\n";
    if ((p.enableFrustumCulling && !p.cameraIsOrtho) || p.enableLOD) {
        out << "  camera in proxy  " << formatFloat(p.cameraLocalPosition[0]) << " "
            << formatFloat(p.cameraLocalPosition[1]) << " " << formatFloat(p.cameraLocalPosition[2])
            << "\n";
    }
    out << "  entities         " << formatFloat(p.renderEntityFraction * 100.0f)
        << "%, object IDs from " << p.objectIDBase << " (mode " << p.objectIDMode
        << "), geometry tag " << p.geometryTag << "\n";
    out << "  world position   " << formatFloat(p.proxyWorldMatrix[12]) << " "
        << formatFloat(p.proxyWorldMatrix[13]) << " " << formatFloat(p.proxyWorldMatrix[14])
        << "\n";
    out << "  proxy shading    " << (p.proxyShadingEngine.empty() ? "(none)" : p.proxyShadingEngine)
        << "\n";
    out << "  shading engines  " << p.shadingEngineNames.size() << ":";
    for (const auto& entry : p.shadingEngineNames) {
        out << " " << entry.first << "=" << entry.second;
    }
    out << "\n";
}

void SummaryReport::proxy(const ProxyView& proxy) {
    TextOut& out = text_;
    out << "\n[" << proxy.index << "] " << proxy.node << "\n";
    const CrowdProcedural* p = proxy.procedural;
    if (!p) {
        out << "  no procedural: the renderer core refused it\n";
    } else {
        out << "  procedural       " << p->name() << ", block " << p->blockSize() << " bytes\n";
        if (const auto* error = p->blockError()) {
            out << "  BLOCK UNREADABLE item " << error->item << " at byte offset " << error->offset
                << ": " << error->message << "\n";
        } else {
            // The procedural checked this block when it was made: the trusting reader suffices.
            params_ = ProxyRenderParams();
            mvk::redshiftplugin::deserializeProxyRenderParams(params_, p->block());
            parameters(params_);
        }
    }
    if (proxy.inputs && !proxy.inputs->empty()) {
        out << "  reads:\n";
        for (const ProxyInput& input : *proxy.inputs) {
            out << "    " << input.kindText() << " " << input.path
                << (input.exists ? "" : "  MISSING") << "\n";
        }
    }
    if (proxy.log && proxy.messagesBegin != proxy.messagesEnd) {
        out << "  messages naming this node:\n";
        for (const uint32_t* at = proxy.messagesBegin; at != proxy.messagesEnd; ++at) {
            const LogEntry record = (*proxy.log)[*at];
            out << "    " << levelName(record.severity) << ": " << record.text << "\n";
        }
    }
    spill();
}

void SummaryReport::spill() {
    if (text_.size() >= kFlushAt) {
        text_.flushTo(out_);
    }
}

void SummaryReport::end(const HostLog& log, const NodeMessages* messages) {
    text_.flushTo(out_);
    if (log.size() != 0) {
        const size_t unnamed = messages ? messages->unnamed(log) : 0;
        out_ << "\n"
             << log.size() << " log message" << (log.size() == 1 ? "" : "s")
             << (quietEcho_ ? " (errors and warnings on stderr), " : " (on stderr), ") << unnamed
             << " naming no proxy node\n";
    }
    out_ << "\n" << problemsLine(log.levels()) << "\n";
}

}  // namespace crowdproxy
