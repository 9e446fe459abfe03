// The display part as a base of Application, with its Create and Destroy under names of its own.
#pragma once

#include "common/framework/DirectDraw.h"

// Application combines several parts that each have a Create and a Destroy. So that a class
// derived from Application can override each part's own, this base routes them to
// CreateDirectDraw and DestroyDirectDraw: override those (Create and Destroy are final here), and call
// DirectDraw::Create() or DirectDraw::Destroy() inside an override to run the part's own.
class DirectDrawPart : public DirectDraw {
protected:
    virtual void CreateDirectDraw() { DirectDraw::Create(); }
    virtual void DestroyDirectDraw() { DirectDraw::Destroy(); }

private:
    void Create() final { CreateDirectDraw(); }
    void Destroy() final { DestroyDirectDraw(); }
};
