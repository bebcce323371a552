// Tests of the recording receiver and camera that stand in for the renderer's plug-in objects.

#include <redshift/RSTestObjects.h>

#include <gtest/gtest.h>

namespace {

TEST(PluginObjects, RecordingReceiverAndCameraKeepCallOrder) {
    RecordingReceiver receiver;
    ProceduralReceiver& asReceiver = receiver;
    asReceiver.OnPurge();
    asReceiver.AttachProcedural(nullptr);
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"OnPurge", "AttachProcedural"}));
    EXPECT_EQ(receiver.purgeCount, 1);
    EXPECT_EQ(receiver.attached, (std::vector<RSProcedural*>{nullptr}));

    RecordingCamera camera;
    camera.matrixA.m[12] = 5.0f;
    camera.matrixB.m[0] = 3.0f;
    RenderCamera& asCamera = camera;
    EXPECT_EQ(asCamera.GetMatrixA().m[12], 5.0f);
    EXPECT_EQ(asCamera.GetMatrixB(-1).m[0], 3.0f);
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"GetMatrixA", "GetMatrixB"}));
    EXPECT_EQ(camera.matrixBArguments, (std::vector<int>{-1}));
}

}  // namespace
