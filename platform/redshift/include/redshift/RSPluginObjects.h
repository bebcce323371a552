#pragma once

// Objects of the renderer's plug-in handed to an extension's Create. The plug-in owns them.

#include <redshift/RSCore.h>

class ProceduralReceiver {
  public:
    virtual void OnPurge() = 0;
    virtual void AttachProcedural(RSProcedural* procedural) = 0;
    virtual ~ProceduralReceiver() = default;
};

class RenderCamera {
  public:
    virtual RSMatrix4x4 GetMatrixB(int which) = 0;
    virtual RSMatrix4x4 GetMatrixA() = 0;
    virtual ~RenderCamera() = default;
};
