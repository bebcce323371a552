#pragma once

// Recording implementations of the plug-in's objects and of a procedural, for tests and hosts
// that want to see what an extension did.

#include <redshift/RSPluginObjects.h>
#include <redshift/RSProceduralRegistry.h>

#include <string>
#include <vector>

// Keeps the block it was created with, every call made on it and the transforms it was given.
class RecordingProcedural : public RSProcedural {
  public:
    explicit RecordingProcedural(const RSProceduralInfo& info)
        : RSProcedural(info), blockAtCreation(info.block, info.block + info.blockSize) {}

    bool PostCreateStepA() override {
        calls.push_back("PostCreateStepA");
        return true;
    }
    bool PostCreateStepB() override {
        calls.push_back("PostCreateStepB");
        return true;
    }
    bool PostCreateQuery(void* out0, void* out1, void* out2, void* out3) override {
        calls.push_back("PostCreateQuery");
        queryOutputs = {out0, out1, out2, out3};
        return true;
    }
    void SetTransforms(RSArray<RSMatrix4x4>& transforms) override {
        calls.push_back("SetTransforms");
        std::vector<RSMatrix4x4> copy;
        for (uint64_t i = 0; i < transforms.Size(); ++i) {
            copy.push_back(transforms[i]);
        }
        transformCalls.push_back(copy);
    }

    // Registers this class under id; every procedural of that type is then a RecordingProcedural.
    static bool registerType(const RSProceduralTypeId& id,
                             const std::string& typeName = "RecordingProcedural") {
        return RS_RegisterProceduralType(id, typeName, [](const RSProceduralInfo& info) {
            return static_cast<RSProcedural*>(new RecordingProcedural(info));
        });
    }

    std::vector<uint8_t> blockAtCreation;
    std::vector<std::string> calls;
    std::vector<void*> queryOutputs;
    std::vector<std::vector<RSMatrix4x4>> transformCalls;
};

class RecordingReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override {
        ++purgeCount;
        events.push_back("OnPurge");
    }
    void AttachProcedural(RSProcedural* procedural) override {
        attached.push_back(procedural);
        events.push_back("AttachProcedural");
    }

    int purgeCount = 0;
    std::vector<RSProcedural*> attached;
    std::vector<std::string> events;
};

// Answers with the matrices it was given and records the calls.
class RecordingCamera : public RenderCamera {
  public:
    RecordingCamera() {
        for (int i = 0; i < 16; ++i) {
            matrixA.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
            matrixB.m[i] = matrixA.m[i];
        }
    }
    RSMatrix4x4 GetMatrixB(int which) override {
        calls.push_back("GetMatrixB");
        matrixBArguments.push_back(which);
        return matrixB;
    }
    RSMatrix4x4 GetMatrixA() override {
        calls.push_back("GetMatrixA");
        return matrixA;
    }

    RSMatrix4x4 matrixA;
    RSMatrix4x4 matrixB;
    std::vector<std::string> calls;
    std::vector<int> matrixBArguments;
};
