// The Direct3D part as a base of Application, with its Create and Destroy under names of its own.
#pragma once

#include "common/framework/Direct3D.h"

// Application combines several parts that each have a Create and a Destroy. So that a class
// derived from Application can override each part's own, this base routes them to
// CreateDirect3D and DestroyDirect3D: override those (Create and Destroy are final here), and call
// Direct3D::Create() or Direct3D::Destroy() inside an override to run the part's own.
class Direct3DPart : public Direct3D {
protected:
    virtual void CreateDirect3D() { Direct3D::Create(); }
    virtual void DestroyDirect3D() { Direct3D::Destroy(); }

private:
    void Create() final { CreateDirect3D(); }
    void Destroy() final { DestroyDirect3D(); }
};
