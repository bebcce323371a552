#pragma once

// Turns a file path as a scene wrote it into a file on this machine, the way Maya looks for a
// referenced file: prefix mapping first (a shot moved between sites), then the path as written
// (environment variables expanded), relative to the referencing file's folder, relative to each
// search folder (by the whole path, then by each shorter trailing part: "a/b/c.ma" is also looked
// for as "b/c.ma"), and last the file name alone in those folders. Only regular files are found;
// nothing is opened here.

#include <string>
#include <utility>
#include <vector>

namespace mayaascii {

struct PathMapping {
    std::string from;  // a path prefix as written, e.g. "//server/proj"
    std::string to;    // what it stands for here, e.g. "/mnt/proj"
};

struct ResolverOptions {
    std::vector<std::string> searchPaths;
    std::vector<PathMapping> mappings;  // the first one that matches is used
};

// No path longer than this, once mapped and its variables expanded, is looked for.
constexpr size_t kMaxResolvedPathBytes = 4096;

struct Resolution {
    std::string found;               // "" when no candidate is a regular file
    std::vector<std::string> tried;  // every candidate looked at, in order
    bool tooLong = false;            // nothing looked for: the path passed kMaxResolvedPathBytes
};

// "FROM=TO" as given on a command line; false when there is no '=' or FROM is empty.
bool parsePathMapping(const std::string& text, PathMapping& mapping);

// The written path with a mapping applied to its prefix; unchanged when none matches. A prefix
// only matches whole path components ("/a/b" maps "/a/b/c", never "/a/bc"); '\' and '/' are one.
std::string applyPathMappings(const std::string& path, const std::vector<PathMapping>& mappings);

// $NAME and ${NAME} replaced by the variable's value when it is set, left as written otherwise.
// Expanding stops once the result passes maxBytes: what is returned is then longer than that, so
// a caller tells a cut path by its length.
std::string expandEnvironment(const std::string& path, size_t maxBytes = kMaxResolvedPathBytes);

// A found file as reports name it: a relative path made absolute, one written from the root (or
// a UNC path) kept as written.
std::string absolutePath(const std::string& path);

class PathResolver {
  public:
    explicit PathResolver(ResolverOptions options) : options_(std::move(options)) {}

    // referencingFolder: the folder of the file that wrote the path.
    Resolution resolve(const std::string& written, const std::string& referencingFolder) const;

    const ResolverOptions& options() const { return options_; }

  private:
    ResolverOptions options_;
};

}  // namespace mayaascii
