// The page's fixed parts: style sheet, script, legend and severity filter.

#include "HtmlPage.h"

namespace crowdproxy {
namespace html {

const char* pageStyle() {
    return R"css(
:root{--plain:#6b7280;--cull:#2563eb;--lod:#0d9488;--both:#7c3aed;--failed:#dc2626;
--damaged:#b45309;--ink:#1f2937;--faint:#e5e7eb}
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;color:var(--ink);margin:0;
padding:16px 24px;background:#fafafa}
h1{font-size:20px;margin:0 0 8px;word-break:break-all}h2{font-size:17px;margin:24px 0 8px;
border-bottom:1px solid var(--faint)}h3{font-size:15px;margin:0 0 6px;word-break:break-all}
h4{font-size:13px;margin:10px 0 4px}small{color:#6b7280;font-weight:normal}
.facts{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:0 0 8px}
.facts dt{font-weight:600}.facts dd{margin:0;word-break:break-all}
.counts{list-style:none;padding:0;margin:4px 0;display:flex;flex-wrap:wrap;gap:6px}
.counts li{background:#fff;border:1px solid var(--faint);border-radius:12px;padding:1px 10px}
.counts li.sev-0{border-color:var(--failed);color:var(--failed)}
.counts li.sev-1{border-color:var(--damaged);color:var(--damaged)}
.views{display:grid;grid-template-columns:1fr 1fr;gap:16px;align-items:start;max-width:1500px}
@media (max-width:900px){.views{grid-template-columns:1fr}}
figure{margin:0;background:#fff;border:1px solid var(--faint);border-radius:6px;padding:8px}
.legend{grid-column:1/-1}.legend ul{display:flex;flex-wrap:wrap;gap:2px 18px}figcaption{font-weight:600;margin-bottom:4px}
svg.view{width:100%;height:auto;display:block;background:#fff;font-size:11px}
.grid line{stroke:#eef0f3;stroke-width:1}.grid text{fill:#9ca3af;font-size:10px}
.axis-name{fill:#6b7280}.note,.absent{fill:#92400e;color:#92400e}
p.absent{font-style:italic}.error{color:var(--failed);font-weight:600}
.frustum{fill:rgba(17,24,39,.05);stroke:#111827;stroke-width:1.3}
.frustum-margin{fill:none;stroke:#111827;stroke-width:1;stroke-dasharray:5 4;opacity:.7}
.camera-margin{fill:none;stroke:#f59e0b;stroke-width:1;stroke-dasharray:2 3}
.camera-body{fill:#111827}.camera text.planes{font-weight:normal;font-size:10px}.camera text{fill:#111827;font-weight:600}
.camera-path{fill:none;stroke:#f59e0b;stroke-width:2}
.image-frame{fill:#f8fafc;stroke:#111827;stroke-width:1.5}
.view .grid line{stroke:#e3e6ea}
.proxy circle{stroke:#fff;stroke-width:1.5}
.proxy text,.camera text{font-weight:600;paint-order:stroke;stroke:#fff;stroke-width:3px;
stroke-linejoin:round}
.axis-x{stroke:#dc2626;stroke-width:2}.axis-y{stroke:#16a34a;stroke-width:2}
.axis-z{stroke:#2563eb;stroke-width:2}.local-camera path{fill:none;stroke-width:2}
.st-plain{--c:var(--plain)}.st-cull{--c:var(--cull)}.st-lod{--c:var(--lod)}
.st-both{--c:var(--both)}.st-failed{--c:var(--failed)}.st-damaged{--c:var(--damaged)}
.proxy circle{fill:var(--c)}.proxy text{fill:var(--c)}.local-camera path{stroke:var(--c)}
.swatch{display:inline-block;width:11px;height:11px;border-radius:50%;background:var(--c);
margin-right:6px}
.legend{font-size:13px}.legend ul{list-style:none;padding:0;margin:4px 0}
.legend svg{vertical-align:middle;margin-right:6px}
.proxy-table{background:#fff;border:1px solid var(--faint);border-radius:6px;padding:10px 12px;
margin:10px 0}
table{border-collapse:collapse;font-size:12px;width:100%}
th,td{text-align:left;padding:2px 8px;border-bottom:1px solid #f1f2f4;vertical-align:top}
th{background:#f3f4f6}td{word-break:break-word}
table.items td:nth-child(-n+2){text-align:right;font-variant-numeric:tabular-nums}
table.items td:nth-child(5),.matrix{font-family:ui-monospace,Menlo,Consolas,monospace}
tr.entry td{color:#4b5563}.matrix span{display:block}
tr.sev-0 td:first-child{color:var(--failed);font-weight:600}
tr.sev-1 td:first-child{color:var(--damaged)}
summary{cursor:pointer;font-weight:600;font-size:13px;margin:6px 0}
.check{background:#f0fdf4;border-left:3px solid #16a34a;padding:2px 8px}
.filter{margin:16px 0 0}.filter label{margin-right:12px}
.page{display:flex;flex-direction:column}.page>header{order:1}.page>.views{order:2}
.page>.filter{order:3}.page>section.frame{order:4}
.hidden-frame,.filtered{display:none!important}
)css";
}

const char* pageScript() {
    return R"js(
(function () {
  var root = document.documentElement;
  window.addEventListener('error', function (event) {
    root.setAttribute('data-report', 'error: ' + event.message);
  });
  try {
    var slider = document.getElementById('frame-slider');
    var label = document.getElementById('frame-time');
    var framed = document.querySelectorAll('[data-frame]');
    var showFrame = function (frame) {
      var time = '';
      for (var i = 0; i < framed.length; ++i) {
        var on = framed[i].getAttribute('data-frame') === String(frame);
        framed[i].classList.toggle('hidden-frame', !on);
        if (on) { time = framed[i].getAttribute('data-time'); }
      }
      if (label) { label.textContent = time; }
    };
    if (slider) {
      slider.addEventListener('input', function () { showFrame(slider.value); });
      showFrame(slider.value);
    }
    var boxes = document.querySelectorAll('input[data-severity]');
    var filter = function () {
      var hidden = {};
      for (var i = 0; i < boxes.length; ++i) {
        hidden[boxes[i].getAttribute('data-severity')] = !boxes[i].checked;
      }
      var rows = document.querySelectorAll('tr[data-severity]');
      for (var k = 0; k < rows.length; ++k) {
        rows[k].classList.toggle('filtered', hidden[rows[k].getAttribute('data-severity')] === true);
      }
    };
    for (var b = 0; b < boxes.length; ++b) { boxes[b].addEventListener('change', filter); }
    filter();
    if (root.getAttribute('data-report') === 'loading') { root.setAttribute('data-report', 'ok'); }
  } catch (error) {
    root.setAttribute('data-report', 'error: ' + error.message);
  }
})();
)js";
}

const char* legend() {
    return R"html(<aside class="legend"><strong>Legend</strong><ul>
<li><span class="swatch st-both"></span>frustum culling and level of detail on</li>
<li><span class="swatch st-cull"></span>frustum culling on</li>
<li><span class="swatch st-lod"></span>level of detail on</li>
<li><span class="swatch st-plain"></span>procedural, neither on</li>
<li><span class="swatch st-damaged"></span>block unreadable</li>
<li><span class="swatch st-failed"></span>no procedural (not drawn: no block)</li>
</ul><ul>
<li><svg width="28" height="10"><line class="axis-x" x1="2" y1="5" x2="26" y2="5"/></svg>proxy x axis
<svg width="28" height="10"><line class="axis-z" x1="2" y1="5" x2="26" y2="5"/></svg>z axis</li>
<li><svg width="28" height="10"><path class="frustum" d="M2 5H26"/></svg>view frustum, near and
far planes (cameraMatrixA, cameraMatrixB)</li>
<li><svg width="28" height="10"><path class="frustum-margin" d="M2 5H26"/></svg>frustum widened
by frustumMargin</li>
<li><svg width="28" height="10"><path class="camera-margin" d="M2 5H26"/></svg>cameraMargin
around the camera</li>
<li><svg width="28" height="12"><path class="local-camera st-plain" style="stroke:#6b7280;stroke-width:2"
d="M9 1l10 10M9 11l10 -10"/></svg>a proxy's cameraLocalPosition in world space: it should sit
on the camera</li>
<li><svg width="28" height="10"><path class="camera-path" d="M2 5H26"/></svg>camera path over
the frames</li>
</ul><p>Positions are in centimetres, read from proxyWorldMatrix. Hover a mark for its full
path; click it for its table.</p></aside>)html";
}

const char* severityFilter() {
    return R"html(<p class="filter">Show messages:
<label><input type="checkbox" data-severity="0" checked> error</label>
<label><input type="checkbox" data-severity="1" checked> warning</label>
<label><input type="checkbox" data-severity="2" checked> info</label>
<label><input type="checkbox" data-severity="other" checked> other</label></p>)html";
}

}  // namespace html
}  // namespace crowdproxy
