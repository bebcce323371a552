// The page's views of each frame: cameras, proxies and their frustums drawn as SVG.

#include "HtmlViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/Formatting.h"

namespace crowdproxy {
namespace html {

namespace {

constexpr double kCanvas = 640.0;  // px, both views
constexpr double kPadding = 36.0;
constexpr double kAxisPixels = 22.0;
// Past these, a view would be all labels and outlines: the rest is said in words.
constexpr size_t kMaxLabelledProxies = 300;
constexpr size_t kMaxOutlines = 8;
constexpr size_t kMaxProblemsShown = 3;

std::string px(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string shortName(const std::string& path) {
    const size_t bar = path.rfind('|');
    return bar == std::string::npos ? path : path.substr(bar + 1);
}

std::string triple(const Vec3& v, std::string (*format)(double)) {
    return format(v.x) + " " + format(v.y) + " " + format(v.z);
}

struct Widening {
    double margin = 0.0;
    Frustum frustum;
};

struct CameraEntry {
    CameraFromBlock camera;
    Mat4 matrixA{};
    Mat4 matrixB{};
    const PlacedProxy* from = nullptr;
    std::vector<Widening> widenings;
    std::vector<double> cameraMargins;
};

// What one frame's blocks say, with cameras that agree counted once.
struct FrameScene {
    double time = 0.0;
    const std::vector<PlacedProxy>* proxies = nullptr;
    std::vector<CameraEntry> cameras;
    std::vector<std::string> cameraProblems;
    bool anyOrtho = false;
};

FrameScene analyse(const FramePlacements& frame) {
    FrameScene scene;
    scene.time = frame.time;
    scene.proxies = &frame.proxies;
    for (const PlacedProxy& drawn : frame.proxies) {
        const BlockPlacement& p = drawn.placement;
        scene.anyOrtho = scene.anyOrtho || (p.hasOrtho && p.ortho);
        if (p.hasMatrixA || p.hasMatrixB) {
            CameraFromBlock camera = cameraFromBlock(p);
            if (!camera.ok) {
                scene.cameraProblems.push_back(drawn.node + ": " + camera.problem);
            } else {
                CameraEntry* entry = nullptr;
                for (CameraEntry& known : scene.cameras) {
                    if (known.matrixA == p.matrixA && known.matrixB == p.matrixB) {
                        entry = &known;
                    }
                }
                if (!entry) {
                    scene.cameras.emplace_back();
                    entry = &scene.cameras.back();
                    entry->camera = camera;
                    entry->matrixA = p.matrixA;
                    entry->matrixB = p.matrixB;
                    entry->from = &drawn;
                }
                if (p.hasFrustumMargin && camera.widened.ok && p.frustumMargin != 0.0 &&
                    entry->widenings.size() < kMaxOutlines &&
                    std::none_of(entry->widenings.begin(), entry->widenings.end(),
                                 [&](const Widening& w) { return w.margin == p.frustumMargin; })) {
                    entry->widenings.push_back({p.frustumMargin, camera.widened});
                }
                if (p.hasCameraMargin && std::isfinite(p.cameraMargin) && p.cameraMargin > 0.0 &&
                    entry->cameraMargins.size() < kMaxOutlines &&
                    std::find(entry->cameraMargins.begin(), entry->cameraMargins.end(),
                              p.cameraMargin) == entry->cameraMargins.end()) {
                    entry->cameraMargins.push_back(p.cameraMargin);
                }
            }
        }
    }
    return scene;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Where the camera a proxy's cameraLocalPosition stands for lands in world space.
bool localPositionInWorld(const BlockPlacement& p, Vec3& world) {
    if (!p.hasLocalPosition || !p.hasWorld) {
        return false;
    }
    world = transformPoint(p.localPosition, p.world);
    return finite(world);
}

// Plan coordinates: x to the right, z down the page, as Maya's top view shows them.
struct PlanMap {
    double minX = 0.0, minZ = 0.0, scale = 1.0, offsetX = 0.0, offsetY = 0.0;
    double x(double worldX) const { return offsetX + (worldX - minX) * scale; }
    double y(double worldZ) const { return offsetY + (worldZ - minZ) * scale; }
};

struct Bounds {
    bool any = false;
    double minX = 0.0, maxX = 0.0, minZ = 0.0, maxZ = 0.0;
    void add(const Vec3& p) {
        if (!finite(p)) {
            return;
        }
        if (!any) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    double extent() const { return std::max(maxX - minX, maxZ - minZ); }
};

// The crowds and cameras set the extent; a far plane far beyond them runs off the page.
Bounds planBounds(const std::vector<FrameScene>& scenes) {
    Bounds bounds;
    for (const FrameScene& scene : scenes) {
        for (const PlacedProxy& drawn : *scene.proxies) {
            if (drawn.placement.hasWorld) {
                bounds.add(rowOf(drawn.placement.world, 3));
            }
            Vec3 world;
            if (localPositionInWorld(drawn.placement, world)) {
                bounds.add(world);
            }
        }
        for (const CameraEntry& entry : scene.cameras) {
            bounds.add(entry.camera.position);
            for (int i = 0; i < 4; ++i) {
                bounds.add(entry.camera.frustum.corners[i]);
            }
        }
    }
    if (!bounds.any) {
        bounds.add(Vec3());
    }
    Bounds withFar = bounds;
    for (const FrameScene& scene : scenes) {
        for (const CameraEntry& entry : scene.cameras) {
            for (int i = 4; i < 8; ++i) {
                withFar.add(entry.camera.frustum.corners[i]);
            }
        }
    }
    if (withFar.extent() <= 3.0 * std::max(bounds.extent(), 1e-9)) {
        bounds = withFar;
    }
    double extent = std::max(bounds.extent(), 1.0);
    double padding = 0.12 * extent;
    bounds.minX -= padding;
    bounds.maxX += padding;
    bounds.minZ -= padding;
    bounds.maxZ += padding;
    return bounds;
}

PlanMap planMap(const Bounds& bounds) {
    PlanMap map;
    const double extent = std::max(bounds.extent(), 1e-9);
    map.scale = (kCanvas - 2.0 * kPadding) / extent;
    map.minX = bounds.minX;
    map.minZ = bounds.minZ;
    map.offsetX = kPadding + 0.5 * (extent - (bounds.maxX - bounds.minX)) * map.scale;
    map.offsetY = kPadding + 0.5 * (extent - (bounds.maxZ - bounds.minZ)) * map.scale;
    return map;
}

double niceStep(double extent) {
    const double rough = extent / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

// A view's grid lines: from the first multiple of step at or above lo while at most hi, never
// more than a view can show, and none where the step is lost in the coordinates' precision (far
// from the origin x += step would stand still).
struct GridLines {
    static constexpr size_t kMaxLines = 200;
    double first = 0;
    bool drawn = false;
};

GridLines gridLines(double lo, double hi, double step) {
    GridLines lines;
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    lines.drawn = std::isfinite(lo) && std::isfinite(hi) && step > magnitude * 1e-9;
    lines.first = lines.drawn ? std::ceil(lo / step) * step : 0.0;
    return lines;
}

// Grid lines over the whole canvas, labelled along the top and left edges.
void writeGrid(std::ostream& out, const Bounds& bounds, const PlanMap& map) {
    const double step = niceStep(std::max(bounds.extent(), 1e-9));
    const double minX = map.minX - map.offsetX / map.scale;
    const double maxX = map.minX + (kCanvas - map.offsetX) / map.scale;
    const double minZ = map.minZ - map.offsetY / map.scale;
    const double maxZ = map.minZ + (kCanvas - map.offsetY) / map.scale;
    out << "<g class=\"grid\">";
    const GridLines columns = gridLines(minX, maxX, step);
    double x = columns.first;
    for (size_t i = 0; columns.drawn && i < GridLines::kMaxLines && x <= maxX; ++i, x += step) {
        out << "<line x1=\"" << px(map.x(x)) << "\" y1=\"0\" x2=\"" << px(map.x(x)) << "\" y2=\""
            << px(kCanvas) << "\"/><text x=\"" << px(map.x(x) + 2) << "\" y=\"12\">"
            << derivedNumber(x) << "</text>";
    }
    const GridLines rows = gridLines(minZ, maxZ, step);
    double z = rows.first;
    for (size_t i = 0; rows.drawn && i < GridLines::kMaxLines && z <= maxZ; ++i, z += step) {
        out << "<line x1=\"0\" y1=\"" << px(map.y(z)) << "\" x2=\"" << px(kCanvas) << "\" y2=\""
            << px(map.y(z)) << "\"/><text x=\"2\" y=\"" << px(map.y(z) - 2) << "\">"
            << derivedNumber(z) << "</text>";
    }
    out << "<text class=\"axis-name\" x=\"" << px(kCanvas - 8) << "\" y=\"" << px(kCanvas - 8)
        << "\" text-anchor=\"end\">x &#8594;   z &#8595;   grid " << derivedNumber(step)
        << " cm</text>";
    out << "</g>";
}

// The frustum as seen from above: the outline of its eight corners on the ground plane.
void writeFrustumOutline(std::ostream& out, const Frustum& frustum, const PlanMap& map,
                         const char* cssClass) {
    std::vector<std::pair<double, double>> points;
    for (const Vec3& corner : frustum.corners) {
        points.emplace_back(map.x(corner.x), map.y(corner.z));
    }
    std::sort(points.begin(), points.end());
    // Monotone chain: lower then upper hull.
    std::vector<std::pair<double, double>> hull;
    auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                   const std::pair<double, double>& b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (size_t k = 0; k < points.size(); ++k) {
            const auto& p = pass == 0 ? points[k] : points[points.size() - 1 - k];
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0) {
                hull.pop_back();
            }
            hull.push_back(p);
        }
        hull.pop_back();
    }
    out << "<path class=\"" << cssClass << "\" d=\"";
    for (size_t k = 0; k < hull.size(); ++k) {
        out << (k ? "L" : "M") << px(hull[k].first) << " " << px(hull[k].second);
    }
    out << "Z\"/>";
}

void writeProxyMarker(std::ostream& out, const PlacedProxy& drawn, size_t frame, double cx,
                      double cy, const std::string& axes, bool label) {
    const PlacedProxy& proxy = drawn;
    out << "<a href=\"#p" << frame << "-" << proxy.index << "\"><g class=\"proxy "
        << stateClass(drawn.state) << "\" data-index=\"" << proxy.index << "\" data-node=\""
        << escapeHtml(proxy.node) << "\" data-world=\""
        << triple(rowOf(drawn.placement.world, 3), blockNumber) << "\">";
    out << "<title>[" << proxy.index << "] " << escapeHtml(proxy.node) << " ("
        << stateLabel(drawn.state) << ")</title>";
    out << axes;
    out << "<circle cx=\"" << px(cx) << "\" cy=\"" << px(cy) << "\" r=\"5\"/>";
    if (label) {
        out << "<text x=\"" << px(cx + 8) << "\" y=\"" << px(cy - 6) << "\">"
            << escapeHtml(shortName(proxy.node)) << "</text>";
    }
    out << "</g></a>";
}

// An axis of the proxy as seen from above, drawn a fixed length so every crowd shows its heading.
std::string planAxis(const Vec3& axis, double cx, double cy, const char* cssClass) {
    const double length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    if (!(length > 1e-9) || !std::isfinite(length)) {
        return std::string();
    }
    const double ex = cx + kAxisPixels * axis.x / length;
    const double ey = cy + kAxisPixels * axis.z / length;
    return "<line class=\"" + std::string(cssClass) + "\" x1=\"" + px(cx) + "\" y1=\"" + px(cy) +
           "\" x2=\"" + px(ex) + "\" y2=\"" + px(ey) + "\"/>";
}

void writeCameraMarker(std::ostream& out, const CameraEntry& entry, const PlanMap& map,
                       const Bounds& bounds) {
    const CameraFromBlock& camera = entry.camera;
    const double cx = map.x(camera.position.x), cy = map.y(camera.position.z);
    out << "<g class=\"camera\" data-position=\"" << triple(camera.position, derivedNumber)
        << "\" data-near=\"" << derivedNumber(camera.nearDistance) << "\" data-far=\""
        << derivedNumber(camera.farDistance) << "\" data-from=\"" << escapeHtml(entry.from->node)
        << "\">";
    out << "<title>render camera at " << triple(camera.position, derivedNumber) << ", near "
        << derivedNumber(camera.nearDistance) << ", far " << derivedNumber(camera.farDistance)
        << " (from cameraMatrixA and cameraMatrixB of " << escapeHtml(entry.from->node)
        << ")</title>";
    writeFrustumOutline(out, camera.frustum, map, "frustum");
    for (const Widening& widening : entry.widenings) {
        out << "<g class=\"margin\" data-margin=\"" << blockNumber(widening.margin)
            << "\"><title>frustum widened by frustumMargin " << blockNumber(widening.margin)
            << "</title>";
        writeFrustumOutline(out, widening.frustum, map, "frustum-margin");
        out << "</g>";
    }
    for (double margin : entry.cameraMargins) {
        out << "<circle class=\"camera-margin\" cx=\"" << px(cx) << "\" cy=\"" << px(cy)
            << "\" r=\"" << px(margin * map.scale) << "\"><title>cameraMargin "
            << blockNumber(margin) << " around the camera</title></circle>";
    }
    out << "<path class=\"camera-body\" d=\"M" << px(cx - 7) << " " << px(cy - 7)
        << "h14v14h-14z\"/>";
    out << "<text x=\"" << px(cx + 10) << "\" y=\"" << px(cy + 16) << "\">camera</text>";
    out << "<text class=\"planes\" x=\"" << px(cx + 10) << "\" y=\"" << px(cy + 29) << "\">near "
        << derivedNumber(camera.nearDistance) << ", far " << derivedNumber(camera.farDistance)
        << "</text>";
    bool farVisible = true;
    for (int i = 4; i < 8; ++i) {
        const Vec3& c = camera.frustum.corners[i];
        farVisible = farVisible && c.x >= bounds.minX && c.x <= bounds.maxX && c.z >= bounds.minZ &&
                     c.z <= bounds.maxZ;
    }
    out << "</g>";
    if (!farVisible) {
        out << "<text class=\"note\" x=\"" << px(kPadding) << "\" y=\"" << px(kCanvas - 8)
            << "\">far plane (" << derivedNumber(camera.farDistance)
            << ") lies beyond this view</text>";
    }
}

void writeLocalPositionCheck(std::ostream& out, const PlacedProxy& drawn, const FrameScene& scene,
                             const PlanMap& map) {
    Vec3 world;
    if (!localPositionInWorld(drawn.placement, world)) {
        return;
    }
    const double cx = map.x(world.x), cy = map.y(world.z);
    out << "<g class=\"local-camera " << stateClass(drawn.state) << "\" data-index=\""
        << drawn.index << "\" data-world=\"" << triple(world, derivedNumber) << "\">";
    out << "<title>cameraLocalPosition of " << escapeHtml(drawn.node)
        << " in world space: " << triple(world, derivedNumber);
    if (!scene.cameras.empty()) {
        out << ", " << derivedNumber(distance(world, scene.cameras[0].camera.position))
            << " from the camera of cameraMatrixA";
    }
    out << "</title><path d=\"M" << px(cx - 6) << " " << px(cy - 6) << "l12 12M" << px(cx - 6)
        << " " << px(cy + 6) << "l12 -12\"/></g>";
}

void writeCameraPath(std::ostream& out, const std::vector<FrameScene>& scenes, const PlanMap& map) {
    std::string points;
    size_t count = 0;
    for (const FrameScene& scene : scenes) {
        if (!scene.cameras.empty()) {
            const Vec3& p = scene.cameras[0].camera.position;
            points += (count ? " " : "") + px(map.x(p.x)) + "," + px(map.y(p.z));
            ++count;
        }
    }
    if (count > 1) {
        out << "<polyline class=\"camera-path\" data-points=\"" << count << "\" points=\"" << points
            << "\"><title>camera path over " << count << " frames</title></polyline>";
    }
}

// What the blocks of a frame did not carry, said where the drawing would have been.
void writeAbsences(std::ostream& out, const FrameScene& scene, double top) {
    std::vector<std::string> lines;
    if (scene.cameras.empty()) {
        lines.push_back(scene.anyOrtho
                            ? "No camera drawn: the camera is orthographic, the blocks carry no "
                              "camera matrices."
                            : "No camera drawn: no block carries cameraMatrixA and cameraMatrixB "
                              "(frustum culling is off for every proxy).");
    } else if (scene.cameras.size() > 1) {
        lines.push_back("The blocks carry " + std::to_string(scene.cameras.size()) +
                        " different cameras; each is drawn.");
    }
    for (size_t i = 0; i < scene.cameraProblems.size() && i < kMaxProblemsShown; ++i) {
        lines.push_back("Camera not drawn for " + scene.cameraProblems[i] + ".");
    }
    if (scene.cameraProblems.size() > kMaxProblemsShown) {
        lines.push_back("... and for " +
                        std::to_string(scene.cameraProblems.size() - kMaxProblemsShown) +
                        " more proxies.");
    }
    size_t unplaced = 0;
    for (const PlacedProxy& drawn : *scene.proxies) {
        unplaced += drawn.placement.hasWorld ? 0 : 1;
    }
    if (unplaced) {
        lines.push_back(std::to_string(unplaced) + " proxy entr" + (unplaced == 1 ? "y" : "ies") +
                        " not drawn: no readable block, so no proxyWorldMatrix.");
    }
    for (const std::string& line : lines) {
        out << "<text class=\"absent\" x=\"" << px(kPadding) << "\" y=\"" << px(top) << "\">"
            << escapeHtml(line) << "</text>";
        top += 16;
    }
}

void openFrameGroup(std::ostream& out, size_t index, const FrameScene& scene) {
    out << "<g class=\"frame" << (index ? " hidden-frame" : "") << "\" data-frame=\"" << index
        << "\" data-time=\"" << derivedNumber(scene.time) << "\">";
}

std::vector<FrameScene> analyseAll(const std::vector<FramePlacements>& frames) {
    std::vector<FrameScene> scenes;
    for (const FramePlacements& frame : frames) {
        scenes.push_back(analyse(frame));
    }
    return scenes;
}

// Clip space of the camera to the camera view's pixels; frame (NDC -1..1) in the middle 80%.
struct ImageMap {
    double halfWidth = 0.4 * kCanvas;
    double halfHeight = 0.4 * kCanvas;
    double height = kCanvas;
    double x(double ndcX) const { return 0.5 * kCanvas + ndcX * halfWidth; }
    double y(double ndcY) const { return 0.5 * height - ndcY * halfHeight; }
};

ImageMap imageMap(double aspect) {
    ImageMap map;
    map.halfHeight = map.halfWidth / std::min(std::max(aspect, 0.25), 4.0);
    map.height = 2.0 * map.halfHeight / 0.8;
    return map;
}

// A world segment as the camera sees it; false when wholly behind the near plane.
bool projectSegment(const Vec3& a, const Vec3& b, const Mat4& worldToClip, const ImageMap& map,
                    double& x1, double& y1, double& x2, double& y2) {
    ClipPoint p = toClip(a, worldToClip), q = toClip(b, worldToClip);
    const double fp = p.z + p.w, fq = q.z + q.w;  // >= 0 in front of the near plane
    if (fp < 0 && fq < 0) {
        return false;
    }
    auto cut = [](ClipPoint& from, const ClipPoint& to, double ff, double ft) {
        const double t = ff / (ff - ft);
        from.x += t * (to.x - from.x);
        from.y += t * (to.y - from.y);
        from.z += t * (to.z - from.z);
        from.w += t * (to.w - from.w);
    };
    if (fp < 0) {
        cut(p, q, fp, fq);
    } else if (fq < 0) {
        cut(q, p, fq, fp);
    }
    if (!(p.w > 1e-12) || !(q.w > 1e-12)) {
        return false;
    }
    x1 = map.x(p.x / p.w);
    y1 = map.y(p.y / p.w);
    x2 = map.x(q.x / q.w);
    y2 = map.y(q.y / q.w);
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
           std::fabs(x1) < 1e6 && std::fabs(y1) < 1e6 && std::fabs(x2) < 1e6 && std::fabs(y2) < 1e6;
}

void writeCameraFrame(std::ostream& out, size_t frame, const FrameScene& scene,
                      const Bounds& bounds) {
    const CameraEntry& entry = scene.cameras[0];
    const CameraFromBlock& camera = entry.camera;
    const ImageMap map = imageMap(camera.aspect);
    out << "<svg class=\"view\" viewBox=\"0 0 " << px(kCanvas) << " " << px(map.height)
        << "\" role=\"img\">";
    out << "<rect class=\"image-frame\" x=\"" << px(map.x(-1)) << "\" y=\"" << px(map.y(1))
        << "\" width=\"" << px(2 * map.halfWidth) << "\" height=\"" << px(2 * map.halfHeight)
        << "\"><title>the render camera's image, aspect " << derivedNumber(camera.aspect)
        << "</title></rect>";
    // The ground plane (y = 0) over the plan's extent, for orientation.
    const double step = niceStep(std::max(bounds.extent(), 1e-9));
    out << "<g class=\"grid\">";
    double x1, y1, x2, y2;
    const GridLines columns = gridLines(bounds.minX, bounds.maxX, step);
    double x = columns.first;
    for (size_t i = 0; columns.drawn && i < GridLines::kMaxLines && x <= bounds.maxX;
         ++i, x += step) {
        Vec3 a{x, 0.0, bounds.minZ}, b{x, 0.0, bounds.maxZ};
        if (projectSegment(a, b, camera.worldToClip, map, x1, y1, x2, y2)) {
            out << "<line x1=\"" << px(x1) << "\" y1=\"" << px(y1) << "\" x2=\"" << px(x2)
                << "\" y2=\"" << px(y2) << "\"/>";
        }
    }
    const GridLines rows = gridLines(bounds.minZ, bounds.maxZ, step);
    double z = rows.first;
    for (size_t i = 0; rows.drawn && i < GridLines::kMaxLines && z <= bounds.maxZ; ++i, z += step) {
        Vec3 a{bounds.minX, 0.0, z}, b{bounds.maxX, 0.0, z};
        if (projectSegment(a, b, camera.worldToClip, map, x1, y1, x2, y2)) {
            out << "<line x1=\"" << px(x1) << "\" y1=\"" << px(y1) << "\" x2=\"" << px(x2)
                << "\" y2=\"" << px(y2) << "\"/>";
        }
    }
    out << "</g>";
    std::vector<std::string> behind;
    const double axisLength = 0.08 * std::max(bounds.extent(), 1e-9);
    for (const PlacedProxy& drawn : *scene.proxies) {
        if (!drawn.placement.hasWorld) {
            continue;
        }
        const Vec3 origin = rowOf(drawn.placement.world, 3);
        const ClipPoint clip = toClip(origin, camera.worldToClip);
        if (!(clip.z + clip.w >= 0.0) || !(clip.w > 1e-12)) {
            behind.push_back(shortName(drawn.node));
            continue;
        }
        std::string axes;
        const char* classes[3] = {"axis-x", "axis-y", "axis-z"};
        for (int row = 0; row < 3; ++row) {
            Vec3 axis = rowOf(drawn.placement.world, row);
            const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            if (!(length > 1e-12) || !std::isfinite(length)) {
                continue;
            }
            Vec3 end{origin.x + axisLength * axis.x / length,
                     origin.y + axisLength * axis.y / length,
                     origin.z + axisLength * axis.z / length};
            if (projectSegment(origin, end, camera.worldToClip, map, x1, y1, x2, y2)) {
                axes += "<line class=\"" + std::string(classes[row]) + "\" x1=\"" + px(x1) +
                        "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\"/>";
            }
        }
        writeProxyMarker(out, drawn, frame, map.x(clip.x / clip.w), map.y(clip.y / clip.w), axes,
                         scene.proxies->size() <= kMaxLabelledProxies);
    }
    double noteY = map.height - 8;
    if (!behind.empty()) {
        std::string names;
        for (size_t i = 0; i < behind.size() && i < kMaxProblemsShown; ++i) {
            names += (names.empty() ? "" : ", ") + behind[i];
        }
        if (behind.size() > kMaxProblemsShown) {
            names += " and " + std::to_string(behind.size() - kMaxProblemsShown) + " more";
        }
        out << "<text class=\"absent\" x=\"8\" y=\"" << px(noteY)
            << "\">behind the camera: " << escapeHtml(names) << "</text>";
        noteY -= 16;
    }
    if (scene.cameras.size() > 1) {
        out << "<text class=\"absent\" x=\"8\" y=\"" << px(noteY) << "\">the camera of "
            << escapeHtml(entry.from->node) << "; the blocks carry " << scene.cameras.size()
            << " different cameras</text>";
    }
    out << "</svg>";
}

}  // namespace

PlacedProxy placeProxy(const Proxy& proxy) {
    PlacedProxy placed;
    placed.index = proxy.index;
    placed.node = proxy.node;
    if (proxy.created && proxy.itemsRead) {
        placed.placement = readPlacement(proxy.items);
    }
    placed.state = stateOf(proxy, placed.placement);
    return placed;
}

ProxyState stateOf(const Proxy& proxy, const BlockPlacement& placement) {
    if (!proxy.created) {
        return ProxyState::Failed;
    }
    if (!proxy.itemsRead) {
        return ProxyState::Damaged;
    }
    if (placement.culling && placement.lod) {
        return ProxyState::CullingAndLod;
    }
    return placement.culling ? ProxyState::Culling
           : placement.lod   ? ProxyState::Lod
                             : ProxyState::Plain;
}

const char* stateClass(ProxyState state) {
    switch (state) {
        case ProxyState::Failed:
            return "st-failed";
        case ProxyState::Damaged:
            return "st-damaged";
        case ProxyState::Plain:
            return "st-plain";
        case ProxyState::Culling:
            return "st-cull";
        case ProxyState::Lod:
            return "st-lod";
        case ProxyState::CullingAndLod:
            return "st-both";
    }
    return "st-plain";
}

const char* stateLabel(ProxyState state) {
    switch (state) {
        case ProxyState::Failed:
            return "no procedural";
        case ProxyState::Damaged:
            return "block unreadable";
        case ProxyState::Plain:
            return "procedural, no culling, no level of detail";
        case ProxyState::Culling:
            return "frustum culling on";
        case ProxyState::Lod:
            return "level of detail on";
        case ProxyState::CullingAndLod:
            return "frustum culling and level of detail on";
    }
    return "";
}

std::string blockNumber(double value) {
    return formatFloat(static_cast<float>(value));
}

std::string derivedNumber(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", std::fabs(value) < 5e-7 ? 0.0 : value);
    return buffer;
}

void writePlanView(std::ostream& out, const std::vector<FramePlacements>& frames) {
    const std::vector<FrameScene> scenes = analyseAll(frames);
    const Bounds bounds = planBounds(scenes);
    const PlanMap map = planMap(bounds);
    out << "<svg class=\"view\" id=\"plan\" viewBox=\"0 0 " << px(kCanvas) << " " << px(kCanvas)
        << "\" role=\"img\">";
    writeGrid(out, bounds, map);
    writeCameraPath(out, scenes, map);
    for (size_t f = 0; f < scenes.size(); ++f) {
        const FrameScene& scene = scenes[f];
        openFrameGroup(out, f, scene);
        for (const CameraEntry& entry : scene.cameras) {
            writeCameraMarker(out, entry, map, bounds);
        }
        for (const PlacedProxy& drawn : *scene.proxies) {
            if (!drawn.placement.hasWorld) {
                continue;
            }
            const Vec3 origin = rowOf(drawn.placement.world, 3);
            const double cx = map.x(origin.x), cy = map.y(origin.z);
            writeProxyMarker(out, drawn, f, cx, cy,
                             planAxis(rowOf(drawn.placement.world, 0), cx, cy, "axis-x") +
                                 planAxis(rowOf(drawn.placement.world, 2), cx, cy, "axis-z"),
                             scene.proxies->size() <= kMaxLabelledProxies);
            writeLocalPositionCheck(out, drawn, scene, map);
        }
        writeAbsences(out, scene, 20);
        out << "</g>";
    }
    out << "</svg>";
}

void writeCameraView(std::ostream& out, const std::vector<FramePlacements>& frames) {
    const std::vector<FrameScene> scenes = analyseAll(frames);
    const Bounds bounds = planBounds(scenes);
    for (size_t f = 0; f < scenes.size(); ++f) {
        const FrameScene& scene = scenes[f];
        out << "<div class=\"frame" << (f ? " hidden-frame" : "") << "\" data-frame=\"" << f
            << "\" data-time=\"" << derivedNumber(scene.time) << "\">";
        if (scene.cameras.empty()) {
            out << "<p class=\"absent\">No camera view: ";
            out << (scene.anyOrtho ? "the camera is orthographic, so no block carries "
                                     "cameraMatrixA or cameraMatrixB."
                                   : "no block carries cameraMatrixA and cameraMatrixB (frustum "
                                     "culling is off for every proxy, or there is no camera).");
            for (size_t i = 0; i < scene.cameraProblems.size() && i < kMaxProblemsShown; ++i) {
                out << " " << escapeHtml(scene.cameraProblems[i]) << ".";
            }
            out << "</p>";
        } else {
            writeCameraFrame(out, f, scene, bounds);
        }
        out << "</div>";
    }
}

}  // namespace html
}  // namespace crowdproxy
