// The DAG node types of the store (transforms, joints, shapes, cameras, lights), whose only
// computed plugs are their matrix outputs. Curve shapes, which also give their curve, are the
// curves family's.

#include "DagOutputs.h"

namespace mayastub {
namespace detail {

namespace {

class DagNode final : public NodeTypeRecord {
  public:
    // The store has built the type's attributes already.
    void build(Builder& b) override { m_outputs.build(b); }

    bool compute(Evaluation&, const Node& node, const PlugKey& plug, Value& out) const override {
        return m_outputs.compute(node, plug, out);
    }

  private:
    DagOutputs m_outputs;
};

}  // namespace

void addDagTypes(NodeTypeList& list) {
    for (const char* name :
         {"transform", "mesh", "nurbsSurface", "locator", "camera", "pointLight", "spotLight",
          "directionalLight", "areaLight", "ambientLight", "volumeLight"})
        list.add<DagNode>(name);
}

}  // namespace detail
}  // namespace mayastub
