// nurbsCurve: a curve shape's data in its own space (.local) and in the world space of each of
// its instances (.worldSpace[i]). History the stand-in computes drives it through .create;
// otherwise the shape's own data (.cached) is the curve. It has the DAG matrices of every shape.

#include "CurveInput.h"
#include "dag/DagOutputs.h"

namespace mayastub {
namespace detail {

namespace {

class NurbsCurveShape final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        m_dag.build(b);
        m_create = b.find("create");
        m_cached = b.find("cached");
        m_local = b.output(b.find("local"));
        b.output(b.find("worldSpace"));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        if (m_dag.compute(node, plug, out))
            return true;
        Value data;
        if (eval.isDriven(node, plugOf(m_create)))
            data = eval.input(node, m_create);
        if (!data.asNurbsCurve())
            data = eval.input(node, m_cached);
        const NurbsCurveData* curve = data.asNurbsCurve();
        if (!curve) {
            eval.keepStored();
            return false;
        }
        if (plug.attr == m_local) {
            out = data;
            return true;
        }
        // An array output without an index (a whole-array connection) stands for instance 0.
        const uint32_t instance = plug.count > 0 && plug.idx[0] > 0 ? uint32_t(plug.idx[0]) : 0;
        out = Value(curves::transformed(*curve, eval.worldMatrix(node, instance)));
        return true;
    }

  private:
    DagOutputs m_dag;
    uint32_t m_create = 0, m_cached = 0, m_local = 0;
};

}  // namespace

void addNurbsCurveShapeType(NodeTypeList& list) {
    list.add<NurbsCurveShape>("nurbsCurve");
}

}  // namespace detail
}  // namespace mayastub
