// The translation as one self-contained HTML page: header, plan and camera views drawn from the
// blocks, a table per proxy and the log. Nothing in the page loads anything from elsewhere.
// This is the page's data all at once; HtmlPageWriter.h writes it as the translation goes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProceduralParameterBlock.h"

namespace crowdproxy {
namespace html {

struct Message {
    int module = 0;
    int severity = 0;
    std::string function;
    int line = 0;
    std::string file;
    std::string text;
};

// One entry (one DAG path of a proxy node) and what its procedural received.
struct Proxy {
    uint64_t index = 0;
    std::string node;
    bool created = false;  // the renderer core returned a procedural
    std::string procedural;
    uint64_t blockSize = 0;
    std::vector<std::string> postCreate;
    bool itemsRead = false;  // false: the block is damaged, blockError says where
    std::vector<mvk::redshiftplugin::BlockItem> items;
    mvk::redshiftplugin::BlockReadError blockError;
    std::vector<size_t> messages;  // indices into the frame's log of the messages naming it
    // The files and folders its procedural will read ("character file", where, whether there).
    struct Input {
        std::string kind;
        std::string path;
        bool exists = false;
    };
    std::vector<Input> inputs;
};

struct Frame {
    double time = 1.0;
    std::vector<std::string> materials;
    std::vector<Proxy> proxies;
    std::vector<Message> log;
};

struct PageHead {
    std::string scene;
    uint32_t apiVersion = 0;
    std::string timeUnit;
    std::string camera;  // the camera shape's path, empty when none
    std::vector<std::pair<std::string, unsigned int>> nodeTypes;
};

struct Report : PageHead {
    std::vector<Frame> frames;  // one per translated frame, at least one
};

void writeHtmlReport(std::ostream& out, const Report& report);

// Text safe inside an element or a quoted attribute: markup characters become entities, control
// bytes read \xNN and bytes that are not UTF-8 become U+FFFD.
std::string escapeHtml(const std::string& text);

}  // namespace html
}  // namespace crowdproxy
