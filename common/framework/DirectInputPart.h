// The keyboard and mouse part as a base of Application, with its Create and Destroy under names of its own.
#pragma once

#include "common/framework/DirectInput.h"

// Application combines several parts that each have a Create and a Destroy. So that a class
// derived from Application can override each part's own, this base routes them to
// CreateDirectInput and DestroyDirectInput: override those (Create and Destroy are final here), and call
// DirectInput::Create() or DirectInput::Destroy() inside an override to run the part's own.
class DirectInputPart : public DirectInput {
protected:
    virtual void CreateDirectInput() { DirectInput::Create(); }
    virtual void DestroyDirectInput() { DirectInput::Destroy(); }

private:
    void Create() final { CreateDirectInput(); }
    void Destroy() final { DestroyDirectInput(); }
};
