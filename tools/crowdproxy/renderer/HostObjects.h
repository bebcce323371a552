// The renderer's side of a translation, played by the host: the crowd procedural type, the
// object that receives procedurals and the render camera.
#pragma once

#include <maya/MDagPath.h>

#include <redshift/RSCore.h>
#include <redshift/RSPluginObjects.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ProceduralParameterBlock.h"

namespace crowdproxy {

// The four words the crowd procedural type is known by.
constexpr uint32_t kCrowdProceduralTypeId[4] = {0xE4C47F68u, 0x2582466Bu, 0xBB52267Du, 0x900BC173u};

// Reads its block with the length-checked reader as soon as it exists, as the real procedural
// does when the renderer hands it over, and records the calls it gets. It keeps only what the
// core does not already hold: whether the block read, the post-create calls, one transform.
class CrowdProcedural : public RSProcedural {
  public:
    explicit CrowdProcedural(const RSProceduralInfo& info);
    bool PostCreateStepA() override;
    bool PostCreateStepB() override;
    bool PostCreateQuery(void* out0, void* out1, void* out2, void* out3) override;
    void SetTransforms(RSArray<RSMatrix4x4>& transforms) override;

    std::string_view name() const { return GetName() ? GetName() : ""; }
    const uint8_t* block() const { return GetBlock(); }
    uint64_t blockSize() const { return GetBlock() ? GetBlockSize() : 0; }
    bool blockRead() const { return !blockError_; }
    // Null when the block read.
    const mvk::redshiftplugin::BlockReadError* blockError() const { return blockError_.get(); }
    // The post-create calls, in order, by name.
    size_t postCreateCount() const { return calls_.size(); }
    const char* postCreateCall(size_t i) const;
    // The first matrix of the last SetTransforms call; null when there was none.
    const RSMatrix4x4* transform() const { return hasTransform_ ? &transform_ : nullptr; }

  private:
    std::unique_ptr<mvk::redshiftplugin::BlockReadError> blockError_;
    std::string calls_;  // one letter per call
    bool hasTransform_ = false;
    RSMatrix4x4 transform_;
};

// Registers CrowdProcedural with the renderer core under kCrowdProceduralTypeId.
bool registerCrowdProceduralType();

class HostReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override { ++purges_; }
    void AttachProcedural(RSProcedural* procedural) override { attached_.push_back(procedural); }

    const std::vector<RSProcedural*>& attached() const { return attached_; }
    uint64_t purgeCount() const { return purges_; }

  private:
    std::vector<RSProcedural*> attached_;
    uint64_t purges_ = 0;
};

// Matrices of the render camera in the renderer's mirrored space. An invalid path stands for
// a camera at the origin with an identity projection.
class HostCamera : public RenderCamera {
  public:
    explicit HostCamera(const MDagPath& camera) : camera_(camera) {}
    // ZFlip x P x ZFlip, P the camera's projection for row vectors (p' = p x P).
    RSMatrix4x4 GetMatrixB(int which) override;
    // ZFlip x inverse(camera world matrix).
    RSMatrix4x4 GetMatrixA() override;
    // The scene moved to another time. Within one time nothing the matrices are made of
    // changes, so each is worked out once, not once per proxy.
    void newFrame() { haveA_ = haveB_ = false; }

  private:
    MDagPath camera_;
    bool haveA_ = false;
    bool haveB_ = false;
    RSMatrix4x4 a_;
    RSMatrix4x4 b_;
};

}  // namespace crowdproxy
